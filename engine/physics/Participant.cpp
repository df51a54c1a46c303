/*
 * Maps a Bullet child index back to the collider or record it stands for, relying on members and
 * colliders being kept in compound child order.
 */
#include "engine/physics/Participant.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace vx::physics {

// Defined where btTriangleInfoMap is a complete type, as its unique_ptr needs for deletion.
MeshStore::~MeshStore() = default;

SceneObject& Participant::owner() const { return isBody ? body->object() : collider->object(); }

Participant* Participant::Resolve(int index) {
  if (!isChunk) return this;
  return index >= 0 && static_cast<std::size_t>(index) < members.size()
             ? members[static_cast<std::size_t>(index)]
             : nullptr;
}

Collider* Participant::ColliderAt(int index) const {
  if (isChunk)
    return index >= 0 && static_cast<std::size_t>(index) < members.size()
               ? members[static_cast<std::size_t>(index)]->collider
               : nullptr;
  if (!isBody) return collider;
  if (index >= 0 && static_cast<std::size_t>(index) < colliders.size())
    return colliders[static_cast<std::size_t>(index)];
  // An index such as -1 names no child, so the first collider speaks for the body.
  return colliders.empty() ? nullptr : colliders.front();
}

}  // namespace vx::physics
