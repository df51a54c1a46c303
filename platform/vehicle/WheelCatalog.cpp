/*
 * Looks the wheel list up by its resource path and falls back to one without entries.
 */
#include "platform/vehicle/WheelCatalog.h"

#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {

// Neither return gives null, but callers must allow for zero wheels.
std::shared_ptr<WheelCatalog> WheelCatalog::Instance(Engine& engine) {
  const std::string path(kResourcePath);
  if (auto c = engine.resources().Load<WheelCatalog>(path)) return c;
  engine.log().Error("WheelCatalog: no wheels to offer");
  auto made = std::make_shared<WheelCatalog>();
  engine.resources().Put(path, made);
  return made;
}

}  // namespace vx
