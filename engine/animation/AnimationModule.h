#pragma once
namespace vx {
class Engine;
// Animators and the "AnimationStates" assets they play.
void RegisterAnimation(Engine& engine);
}  // namespace vx
