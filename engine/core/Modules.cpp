#include "engine/core/Modules.h"

namespace vx {

void RegisterEngineModules(Engine& /*engine*/) {
  // One call per engine module (ui, animation, render model, audio, input, physics, ...).
}

}  // namespace vx
