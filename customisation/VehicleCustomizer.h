#pragma once
// The game's own operations of the vehicle package's customisation helper: fitting wheels of
// the wheel catalogue in a rim size and colouring rims and calipers. They work on a car's
// controller and reach the fitted wheels through its wheel transforms.
#include <memory>

#include "engine/math/Color.h"
#include "platform/vehicle/VehicleCustomizer.h"

namespace vx {
class Template;
class Transform;
class VX_Wheel;
}  // namespace vx

namespace vx::VehicleCustomizer {

// For every wheel collider of the car: the old wheel goes, a copy of `wheel` in rim size
// `rimSizeIndex` comes, its disk goes into the collider's disk slot, and the third and fourth
// wheels of the list (the rear ones) get their calipers mirrored front to back. Clears the
// car's sleeping flag at the end.
void ChangeWheels(VehicleController* car, const std::shared_ptr<Template>& wheel, int rimSizeIndex);
// Both colour the front-left wheel, and so every wheel of the same template.
void ChangeWheelColor(VehicleController* car, Color wheelColor);
void ChangeCaliperColor(VehicleController* car, Color caliperColor);
// Every fitted wheel to rim size `index`: front-right, front-left, rear-right, rear-left.
void ChangeRimSize(VehicleController* car, int index);

// The fitted wheel of a wheel transform: the VX_Wheel on its first child, or null.
VX_Wheel* FittedWheel(const Transform* wheelTransform);

}  // namespace vx::VehicleCustomizer
