/*
 * Turns touches and device tilt into throttle, brake, handbrake and steering values once per
 * frame. Activation registers the object in the shared VehicleSettings, where Active finds it, and
 * deactivation takes it out again. OnFrame applies the scheme before reading anything, because
 * Held treats a hidden control as released.
 */
#include "platform/vehicle/DrivingControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"

namespace vx {
namespace {

constexpr float kRadToDeg = 57.29578f;

// Shortest turn between two angles, above -180 and up to 180: from 170 to -170 the remainder is
// -340, which becomes 20.
float AngleDelta(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

DrivingControls* DrivingControls::Active(Engine& engine) {
  auto settings = VehicleSettings::Instance(engine);
  return settings->screenControls;
}

void DrivingControls::OnActivated() {
  ApplyScheme();
  VehicleSettings::Instance(engine())->screenControls = this;
}

void DrivingControls::OnDeactivated() {
  auto settings = VehicleSettings::Instance(engine());
  // Other controls may have registered since; their entry must stay.
  if (settings->screenControls == this) settings->screenControls = nullptr;
  throttle_ = brake_ = steering_ = 0;
  handbrake_ = false;
  wheelFinger_ = -1;
}

void DrivingControls::ApplyScheme() {
  auto settings = VehicleSettings::Instance(engine());
  const bool mobile = settings->controllerType == ControllerType::Mobile;
  const bool buttons = mobile && !settings->tiltSteering && !settings->steeringWheel;
  for (SceneObject* o : {steerLeft, steerRight})
    if (o) o->SetShown(buttons);
  if (steeringWheel) steeringWheel->SetShown(mobile && settings->steeringWheel);
  for (SceneObject* o : {throttlePedal, brakePedal, handbrakeButton})
    if (o) o->SetShown(mobile);
}

// Looks at where the touches are now, not where they began, so a finger may slide onto a pedal,
// and several controls can be held at once.
bool DrivingControls::Held(const SceneObject* control) const {
  if (!control || !control->IsShown()) return false;
  const Input* in = engine().system<Input>();
  const UiSystem* ui = engine().system<UiSystem>();
  if (!in || !ui) return false;
  auto rect = ui->RectOf(*control);
  if (!rect) return false;
  for (const Touch& t : in->touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled &&
        rect->Contains(ui->ScreenToCanvas(t.position)))
      return true;
  return false;
}

void DrivingControls::OnFrame() {
  ApplyScheme();  // the settings may change while the controls are up
  auto settings = VehicleSettings::Instance(engine());
  if (settings->controllerType != ControllerType::Mobile) {
    throttle_ = brake_ = steering_ = 0;
    handbrake_ = false;
    return;
  }
  throttle_ = Held(throttlePedal) ? 1.0f : 0.0f;
  brake_ = Held(brakePedal) ? 1.0f : 0.0f;
  handbrake_ = Held(handbrakeButton);

  const Input* in = engine().system<Input>();
  if (settings->tiltSteering) {
    const float tilt = in ? in->acceleration().x : 0;
    // The lower limit keeps a zero setting from dividing by zero. With tiltForFullLock 0.5, a tilt
    // of 0.25 steers half way.
    steering_ = std::clamp(tilt / std::max(tiltForFullLock, 0.05f), -1.0f, 1.0f);
  } else if (settings->steeringWheel) {
    const UiSystem* ui = engine().system<UiSystem>();
    auto rect =
        ui && steeringWheel && steeringWheel->IsShown() ? ui->RectOf(*steeringWheel) : std::nullopt;
    const Touch* finger = nullptr;
    if (in && rect) {
      for (const Touch& t : in->touches()) {
        const bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled;
        // Followed by id alone, so the finger may leave the wheel's rectangle and still turn it.
        if (down && t.id == wheelFinger_) finger = &t;
        // Only a touch that begins on a free wheel grabs it.
        if (!finger && wheelFinger_ < 0 && t.phase == TouchPhase::Began &&
            rect->Contains(ui->ScreenToCanvas(t.position))) {
          finger = &t;
          wheelFinger_ = t.id;
          Vec2 d = ui->ScreenToCanvas(t.position) - rect->center();
          wheelGrab_ = std::atan2(d.x, d.y) * kRadToDeg;
          // Remembered so that the wheel turns by the finger's movement instead of jumping to its
          // position.
          wheelAtGrab_ = wheelAngle_;
        }
      }
    }
    if (finger) {
      // Clockwise from the top, as a driver turns a wheel to the right.
      Vec2 d = ui->ScreenToCanvas(finger->position) - rect->center();
      float angle = std::atan2(d.x, d.y) * kRadToDeg;
      wheelAngle_ = std::clamp(wheelAtGrab_ + AngleDelta(wheelGrab_, angle), -wheelLock, wheelLock);
    } else {
      wheelFinger_ = -1;
      float back = wheelReturnSpeed * engine().time().unscaledDeltaTime();
      // The step is limited to the angle left: at 5 degrees with `back` 8 it takes off 5 and ends
      // at 0 without overshooting.
      wheelAngle_ -= std::clamp(wheelAngle_, -back, back);
    }
    if (steeringWheel) steeringWheel->transform().SetLocalEulerAngles({0, 0, -wheelAngle_});
    steering_ = std::clamp(wheelAngle_ / std::max(wheelLock, 1.0f), -1.0f, 1.0f);
  } else {
    // Both buttons together cancel out to 0.
    steering_ = (Held(steerRight) ? 1.0f : 0.0f) - (Held(steerLeft) ? 1.0f : 0.0f);
  }
}

}  // namespace vx
