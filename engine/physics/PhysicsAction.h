#pragma once
// Work that must run at the world's internal rate rather than once per fixed step: a vehicle's
// wheels read the ground and push the chassis before every internal sub-step.

namespace vx {

class PhysicsWorld;

class PhysicsAction {
 public:
  virtual ~PhysicsAction() = default;
  // `dt` is the sub-step's length in seconds. Raycasts and forces are allowed here; contact
  // calls are not made until the whole step is done.
  virtual void Substep(PhysicsWorld& world, float dt) = 0;
};

}  // namespace vx
