#pragma once
namespace vx {
class Engine;
// The render model: meshes, textures, sprites, materials, renderers, lights, cameras,
// projectors, lens flares, reflection probes and the shared lighting settings.
void RegisterGraphics(Engine& engine);
}  // namespace vx
