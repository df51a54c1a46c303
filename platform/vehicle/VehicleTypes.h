#pragma once
namespace vx {
class Engine;
// The vehicle package's component and asset types.
void RegisterVehicleTypes(Engine& engine);
}  // namespace vx
