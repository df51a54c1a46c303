/*
 * Moves an obstacle by setting its body's angular velocity. The first frame fixes the rest angle
 * and a first limit; each physics step then slows the swing as the angle grows and swaps direction
 * and limit at the ends.
 */
#include "driving/VX_ParkourMovingObjects.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"

namespace vx {

VX_ParkourMovingObjects::VX_ParkourMovingObjects(const VX_ParkourMovingObjects& o)
    : Component(o),
      rotate(o.rotate),
      rotateSpeed(o.rotateSpeed),
      centerOfMass(o.centerOfMass),
      swing(o.swing),
      swingSpeed(o.swingSpeed),
      maxSwing(o.maxSwing),
      initialAngle(o.initialAngle) {}

void VX_ParkourMovingObjects::OnFirstFrame() {
  rigid = Get<RigidBody>();
  if (rigid) rigid->SetCenterOfMass(centerOfMass);
  if (!swing) return;
  currentSwingSpeed = swingSpeed;
  swingDir = 1;
  // Otherwise the bound initialAngle stays the rest angle.
  if (swingSpeed.x > 0 || swingSpeed.z > 0) initialAngle = transform().localEulerAngles().x;
  initialAngle = Wrap(initialAngle);
  limitAngle = Wrap(initialAngle + maxSwing - 1);
}

void VX_ParkourMovingObjects::OnPhysicsStep() {
  if (!rigid) return;
  if (rotate) rigid->SetAngularVelocity(rotateSpeed);
  if (swing && maxSwing > 0) {
    prevAngle = Wrap(transform().localEulerAngles().x);
    // With maxSwing 30 the factor is 1 at 0 degrees, 0.5 at 15 and 0 at 30, so the limits sit a
    // degree inside, where the body still moves.
    const Vec3 v = swingSpeed * (swingDir * (1 - std::fabs(prevAngle) / maxSwing));
    currentSwingSpeed = v;
    rigid->SetAngularVelocity(v);
    if (swingDir == -1 && prevAngle >= limitAngle) {
      swingDir = 1;
      limitAngle = Wrap(initialAngle - maxSwing + 1);
    }
    // After a turn at 29 the limit is already -29 (rest angle 0), so this test does not undo it.
    if (swingDir == 1 && prevAngle <= limitAngle) {
      swingDir = -1;
      limitAngle = Wrap(initialAngle + maxSwing - 1);
    }
  }
  angularVelocity = rigid->angularVelocity().Length();
}

}  // namespace vx
