#pragma once
// One wheel of a car: where its suspension hangs (this object's position, the top of the
// travel), how far it travels, how stiff it is, how big the wheel is and how well its tyre
// grips. The car's VehicleController simulates it; the fields below the line are what the
// controller found in its last sub-step.
#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace vx {

struct SuspensionSpring {
  float spring = 35000;  // newtons per metre of compression
  float damper = 4500;   // newtons per metre per second
  static void Describe(Fields<SuspensionSpring>& f) {
    f.field("spring", &SuspensionSpring::spring).field("damper", &SuspensionSpring::damper);
  }
};

class WheelCollider : public Component {
 public:
  float radius = 0.34f;
  float suspensionDistance = 0.2f;  // travel below this object's position
  SuspensionSpring suspensionSpring;
  float forwardGrip = 1.1f;   // friction coefficient along the tyre
  float sidewaysGrip = 1.1f;  // across it
  // The visible wheel the controller moves, steers and spins, and the object it keeps at the
  // wheel's centre turned with the steering but not with the spin (the brake disk).
  Transform* wheelModel = nullptr;
  SceneObject* diskSlot = nullptr;

  // --- found by the controller ---
  bool grounded = false;
  float compression = 0;  // metres, 0 = fully extended
  Vec3 contactPoint{}, contactNormal{0, 1, 0};
  float spinRate = 0;    // radians per second about the axle
  float spinAngle = 0;   // degrees, for the model
  float steerAngle = 0;  // degrees
  float slip = 0;        // 0 well within its grip .. 1 at its limit or sliding
  // How much of a rise in the ground the tyre has still to roll up: a ray sees a kerb's top at
  // once, a tyre climbs onto it over the length of its own curve.
  float groundLag = 0;        // metres
  float lastHitDistance = 0;  // from the mount down to the ground, in the last sub-step
  Vec3 mountLocal{};          // this object's position in the car's space
  Quat modelBase{};           // the model's rotation in the car's space, as modelled
  bool modelBaseTaken = false;

  template <class B>
  static void Describe(B& t) {
    t.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("forwardGrip", &WheelCollider::forwardGrip)
        .field("sidewaysGrip", &WheelCollider::sidewaysGrip)
        .field("wheelModel", &WheelCollider::wheelModel)
        .field("diskSlot", &WheelCollider::diskSlot);
  }
};

}  // namespace vx
