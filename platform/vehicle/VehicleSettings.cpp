/*
 * Looks the settings up by a fixed resource path and falls back to an object made here.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {

std::shared_ptr<VehicleSettings> VehicleSettings::Instance(Engine& engine) {
  const std::string path(kResourcePath);
  if (auto s = engine.resources().Load<VehicleSettings>(path)) return s;
  engine.log().Error("VehicleSettings: using the default settings");
  auto made = std::make_shared<VehicleSettings>();
  // Stored under the path just tried, so callers share one object and its changes.
  engine.resources().Put(path, made);
  return made;
}

}  // namespace vx
