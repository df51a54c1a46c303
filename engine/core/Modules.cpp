#include "engine/core/Modules.h"

#include "engine/graphics/GraphicsModule.h"

namespace vx {

void RegisterEngineModules(Engine& engine) {
  // One call per engine module (ui, animation, render model, audio, input, physics, ...).
  RegisterGraphics(engine);
}

}  // namespace vx
