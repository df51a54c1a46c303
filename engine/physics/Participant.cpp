#include "engine/physics/Participant.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx::physics {

void PoseStamp::Take(const SceneObject& object) {
  links.clear();
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const Transform& t = o->transform();
    links.push_back({o, t.localPosition(), t.localRotation(), t.localScale()});
  }
}

bool PoseStamp::Matches(const SceneObject& object) const {
  std::size_t i = 0;
  for (const SceneObject* o = &object; o; o = o->parent(), ++i) {
    if (i >= links.size()) return false;
    const Link& l = links[i];
    const Transform& t = o->transform();
    if (l.object != o || !(l.position == t.localPosition()) || !(l.rotation == t.localRotation()) ||
        !(l.scale == t.localScale()))
      return false;
  }
  return i == links.size();
}

MeshStore::~MeshStore() = default;

SceneObject& Participant::owner() const { return isBody ? body->object() : collider->object(); }

Collider* Participant::ColliderAt(int index) const {
  if (!isBody) return collider;
  if (index >= 0 && static_cast<std::size_t>(index) < colliders.size())
    return colliders[static_cast<std::size_t>(index)];
  return colliders.empty() ? nullptr : colliders.front();
}

}  // namespace vx::physics
