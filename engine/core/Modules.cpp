#include "engine/core/Modules.h"

#include "engine/animation/AnimationModule.h"
#include "engine/app/AppModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiModule.h"

namespace vx {

void RegisterEngineModules(Engine& engine) {
  // One call per engine module (ui, animation, render model, audio, input, physics, ...).
  RegisterAppServices(engine);
  RegisterGraphics(engine);
  RegisterUi(engine);
  RegisterAnimation(engine);
  RegisterAudio(engine);
  RegisterInput(engine);
  RegisterPhysics(engine);
}

}  // namespace vx
