#pragma once
// The on-screen driving controls of a phone: steering buttons, a tilt mode, an on-screen
// steering wheel, the pedals and the handbrake button. The component sits on the driving HUD;
// each control is an interface object whose rectangle a finger holds. VehicleSettings chooses
// the scheme: with the mobile controller type the controls show, and its tilt-steering and
// steering-wheel switches pick how the car is steered. The player's car adds what they give to
// the keyboard and gamepad axes.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace vx {

class DrivingControls : public Component {
 public:
  SceneObject* steerLeft = nullptr;
  SceneObject* steerRight = nullptr;
  SceneObject* steeringWheel = nullptr;  // turned by a finger dragged round its centre
  SceneObject* throttlePedal = nullptr;
  SceneObject* brakePedal = nullptr;
  SceneObject* handbrakeButton = nullptr;
  float wheelLock = 180;          // degrees the on-screen wheel turns for full steering
  float tiltForFullLock = 0.45f;  // sideways tilt (in g) that steers fully
  float wheelReturnSpeed = 540;   // degrees per second the released wheel turns back

  float throttle() const { return throttle_; }
  float brake() const { return brake_; }
  float steering() const { return steering_; }
  bool handbrake() const { return handbrake_; }

  // The controls shown now, or null.
  static DrivingControls* Active(Engine& engine);

  void OnActivated() override;
  void OnDeactivated() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("steerLeft", &DrivingControls::steerLeft)
        .field("steerRight", &DrivingControls::steerRight)
        .field("steeringWheel", &DrivingControls::steeringWheel)
        .field("throttlePedal", &DrivingControls::throttlePedal)
        .field("brakePedal", &DrivingControls::brakePedal)
        .field("handbrakeButton", &DrivingControls::handbrakeButton)
        .field("wheelLock", &DrivingControls::wheelLock)
        .field("tiltForFullLock", &DrivingControls::tiltForFullLock)
        .field("wheelReturnSpeed", &DrivingControls::wheelReturnSpeed);
  }

 private:
  void ApplyScheme();
  bool Held(const SceneObject* control) const;

  float throttle_ = 0, brake_ = 0, steering_ = 0;
  bool handbrake_ = false;
  int wheelFinger_ = -1;  // the touch turning the on-screen wheel
  float wheelGrab_ = 0;   // the finger's angle round the wheel when it took hold
  float wheelAngle_ = 0;  // degrees, positive clockwise (to the right)
  float wheelAtGrab_ = 0;
};

}  // namespace vx
