/*
 * Writes tuning values straight into a car's fields, where the next physics sub-step picks them
 * up; a null car is ignored.
 */
#include "platform/vehicle/VehicleCustomizer.h"

#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::VehicleCustomizer {
namespace {

template <class Fn>
void ForWheels(VehicleController& car, bool front, Fn&& fn) {
  for (WheelCollider* w : car.wheelColliders)
    if (w && car.IsFront(*w) == front) fn(*w);
}

}  // namespace

void SetMaximumSpeed(VehicleController* car, float kmh) {
  if (!car) return;
  // Kept before the overwrite, and a positive value stays, so a second call can't pass off a tuned
  // speed as the built one.
  if (car->initialMaximumSpeed <= 0) car->initialMaximumSpeed = car->maximumSpeed;
  car->maximumSpeed = kmh;
}

void SetMaximumTorque(VehicleController* car, float torque) {
  if (!car) return;
  // Without this InitialEngineTorque() would follow the new torque and Substep's boost would stay
  // 0; with 3000 kept, 3750 gives 0.25 and traction control allows full grip.
  if (car->initialEngineTorque <= 0) car->initialEngineTorque = car->engineTorque;
  car->engineTorque = torque;
}

void SetFrontSuspensionsSpringDamper(VehicleController* car, float damper) {
  if (car) ForWheels(*car, true, [&](WheelCollider& w) { w.suspensionSpring.damper = damper; });
}

void SetRearSuspensionsSpringDamper(VehicleController* car, float damper) {
  if (car) ForWheels(*car, false, [&](WheelCollider& w) { w.suspensionSpring.damper = damper; });
}

// A total for the car: Substep splits it by brakeBalance, then halves each share per wheel.
void SetMaximumBrake(VehicleController* car, float torque) {
  if (car) car->brakeTorque = torque;
}

}  // namespace vx::VehicleCustomizer
