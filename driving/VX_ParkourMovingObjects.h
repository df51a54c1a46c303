#pragma once
// An obstacle of a parkour course that spins or swings through its own physics body. Each
// physics step it sets the body's angular velocity: a constant one to spin, or a pendulum's to
// swing, fastest through angle 0 and turning back one degree short of the amplitude on either
// side of its rest angle. The body carries the obstacle's mass; keep its position frozen and
// gravity off so it turns in place and the car bounces off it. Angles in degrees, angular
// velocities in radians per second about the world axes; the swing angle is the object's local
// Euler angle about x.
#include "engine/content/TypeRegistry.h"
#include "engine/math/Vec.h"

namespace vx {

class RigidBody;

class VX_ParkourMovingObjects : public Component {
 public:
  bool rotate = false;
  Vec3 rotateSpeed{};
  Vec3 centerOfMass{};
  bool swing = false;
  Vec3 swingSpeed{};
  float maxSwing = 0;  // must be above 0 when swinging
  RigidBody* rigid = nullptr;
  float angularVelocity = 0;
  Vec3 currentSwingSpeed{};
  float swingDir = 1;
  float initialAngle = 0;
  float prevAngle = 0;
  float limitAngle = 0;

  VX_ParkourMovingObjects() = default;
  // A copy finds its own body when it starts.
  VX_ParkourMovingObjects(const VX_ParkourMovingObjects& o);

  // Engine Euler angles lie in [0, 360); this folds them into (-180, 180].
  static float Wrap(float a) { return a > 180 ? a - 360 : a; }

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

  template <class B>
  static void Describe(B& t) {
    t.field("rotate", &VX_ParkourMovingObjects::rotate)
        .field("rotateSpeed", &VX_ParkourMovingObjects::rotateSpeed)
        .field("centerOfMass", &VX_ParkourMovingObjects::centerOfMass)
        .field("swing", &VX_ParkourMovingObjects::swing)
        .field("swingSpeed", &VX_ParkourMovingObjects::swingSpeed)
        .field("maxSwing", &VX_ParkourMovingObjects::maxSwing)
        .field("initialAngle", &VX_ParkourMovingObjects::initialAngle);
  }
};

}  // namespace vx
