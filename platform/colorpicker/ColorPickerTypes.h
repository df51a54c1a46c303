#pragma once
namespace vx {
class Engine;
// The colour picker's component type.
void RegisterColorPickerTypes(Engine& engine);
}  // namespace vx
