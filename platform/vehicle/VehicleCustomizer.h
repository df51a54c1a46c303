#pragma once
// The package's customisation helper: performance values of a car. Afterwards the car has
// exactly the values passed. (The game adds its wheel and colour operations to this namespace.)
namespace vx {
class VehicleController;
}

namespace vx::VehicleCustomizer {

void SetMaximumSpeed(VehicleController* car, float kmh);
void SetMaximumTorque(VehicleController* car, float torque);
void SetFrontSuspensionsSpringDamper(VehicleController* car, float damper);
void SetRearSuspensionsSpringDamper(VehicleController* car, float damper);
void SetMaximumBrake(VehicleController* car, float torque);

}  // namespace vx::VehicleCustomizer
