#pragma once
namespace vx {
class Engine;
// Clips (".wav" under content), sources, listeners and the global listener volume and pause.
void RegisterAudio(Engine& engine);
}  // namespace vx
