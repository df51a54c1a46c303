/*
 * Passes a collider's activation on to the engine's physics world, when there is one, and finds
 * its body through the record that world keeps.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/Participant.h"
#include "engine/physics/PhysicsWorld.h"

namespace vx {

RigidBody* Collider::attachedBody() const {
  physics::Participant* p = handle_.get();
  return p && p->isBody ? p->body : nullptr;
}

void Collider::OnActivated() {
  if (auto* w = PhysicsWorld::Of(engine())) w->Activated(*this);
}

void Collider::OnDeactivated() {
  if (auto* w = PhysicsWorld::Of(engine())) w->Deactivated(*this);
}

}  // namespace vx
