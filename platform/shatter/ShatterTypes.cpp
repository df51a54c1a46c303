/*
 * Adds ShatterBody to the engine's type registry under its own class name.
 */
#include "platform/shatter/ShatterTypes.h"

#include "engine/core/Engine.h"
#include "platform/shatter/ShatterBody.h"

namespace vx {

void RegisterShatterTypes(Engine& engine) {
  engine.types().AddComponent<ShatterBody>("ShatterBody");
}

}  // namespace vx
