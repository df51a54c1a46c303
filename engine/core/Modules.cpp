#include "engine/core/Modules.h"

#include "engine/graphics/GraphicsModule.h"
#include "engine/physics/PhysicsWorld.h"

namespace vx {

void RegisterEngineModules(Engine& engine) {
  // One call per engine module (ui, animation, render model, audio, input, physics, ...).
  RegisterGraphics(engine);
  RegisterPhysics(engine);
}

}  // namespace vx
