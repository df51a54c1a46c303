#pragma once
// A body the physics world moves: every collider on its object and on descendants without a
// body of their own becomes part of its shape. Dynamic bodies are moved by the world and write
// their pose back into the transform after each step; kinematic bodies follow their transform
// and push dynamic bodies out of the way.
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicsHandle.h"

namespace vx {

enum class PushMode {
  Force,         // newtons, spread over the next step
  Impulse,       // newton seconds, at once
  SpeedChange,   // metres per second, at once, whatever the mass
  Acceleration,  // metres per second squared, over the next step, whatever the mass
};

class RigidBody : public Component {
 public:
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  Vec3 centerOfMass{0, 0, 0};  // in the object's local space
  float drag = 0;              // fraction of linear velocity lost per second
  float angularDrag = 0.05f;
  // Show the pose blended between the last two steps, so that frames between steps move
  // smoothly; the body's own pose (position(), rotation()) stays exact.
  bool interpolate = false;
  // Sweeps the body along its motion each step, so fast bodies cannot pass through thin walls.
  bool continuousCollision = false;
  std::array<bool, 3> freezePosition{false, false, false};  // world x, y, z
  std::array<bool, 3> freezeRotation{false, false, false};

  RigidBody() = default;
  RigidBody(const RigidBody&) = default;

  // The body's pose as the physics world has it (the object's origin, not the centre of mass).
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body and its object at once, without sweeping through what lies between.
  void Teleport(Vec3 position, Quat rotation);

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second about the world axes
  void SetAngularVelocity(Vec3 w);
  Vec3 VelocityAtPoint(Vec3 worldPoint) const;
  Vec3 worldCenterOfMass() const;
  void SetCenterOfMass(Vec3 local);
  void SetMass(float m);
  void SetKinematic(bool kinematic);
  // Mass felt by an impulse along `direction` at `worldPoint` (mass and inertia together).
  float EffectiveMass(Vec3 worldPoint, Vec3 direction) const;

  void AddForce(Vec3 force, PushMode mode = PushMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, PushMode mode = PushMode::Force);
  void AddTorque(Vec3 torque, PushMode mode = PushMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();
  // True while the body takes part in the world (its object shown, the component enabled).
  bool inWorld() const { return static_cast<bool>(handle_); }

  void OnActivated() override;
  void OnDeactivated() override;
  // The world's record of this component; only the physics sources look inside.
  physics::Handle& physicsHandle() { return handle_; }
  const physics::Handle& physicsHandle() const { return handle_; }

  template <class B>
  static void Describe(B& t) {
    t.field("mass", &RigidBody::mass)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("useGravity", &RigidBody::useGravity)
        .field("centerOfMass", &RigidBody::centerOfMass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("interpolate", &RigidBody::interpolate)
        .field("continuousCollision", &RigidBody::continuousCollision)
        .field("freezePosition", &RigidBody::freezePosition)
        .field("freezeRotation", &RigidBody::freezeRotation);
  }

 private:
  physics::Handle handle_;
  // Kept while the body is outside the world, handed over when it enters.
  Vec3 velocity_{}, angularVelocity_{};
};

}  // namespace vx
