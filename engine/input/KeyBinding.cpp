/*
 * Each frame an active binding checks whether its key went down and runs its calls unless another
 * object owns the press.
 */
#include "engine/input/KeyBinding.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace vx {

void KeyBinding::OnFrame() {
  Input* input = engine().system<Input>();
  if (!input || key.empty() || !input->WasKeyPressed(key)) return;
  if (const SceneObject* owner = input->KeyOwner(key); owner && owner != &object()) return;
  for (const auto& call : onPressed) call.Invoke(log(), "key " + key + " of " + object().name());
}

}  // namespace vx
