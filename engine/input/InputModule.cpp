#include "engine/input/InputModule.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx {

void RegisterInput(Engine& engine) { engine.AddSystem<Input>(engine); }

}  // namespace vx
