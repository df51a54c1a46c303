/*
 * Adds the input system to an engine and registers the key binding component under its content
 * name.
 */
#include "engine/input/InputModule.h"

#include "engine/content/TypeRegistry.h"
#include "engine/input/KeyBinding.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx {

void RegisterInput(Engine& engine) {
  engine.AddSystem<Input>(engine);
  engine.types().AddComponent<KeyBinding>("KeyBinding");
}

}  // namespace vx
