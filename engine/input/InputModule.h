#pragma once
namespace vx {
class Engine;
// Touches, keys, gamepad and the driving axes.
void RegisterInput(Engine& engine);
}  // namespace vx
