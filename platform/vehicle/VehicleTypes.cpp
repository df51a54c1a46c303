/*
 * Ties the vehicle package's C++ types to the string names the engine's type registry and JSON
 * loading use for them.
 */
#include "platform/vehicle/VehicleTypes.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/RoadGraph.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCatalog.h"
#include "platform/vehicle/WheelCollider.h"

namespace vx {

void RegisterVehicleTypes(Engine& engine) {
  auto& t = engine.types();
  t.AddComponent<WheelCollider>("WheelCollider");
  t.AddComponent<VehicleController>("VehicleController");
  t.AddComponent<VehicleCamera>("VehicleCamera");
  t.AddComponent<DrivingControls>("DrivingControls");
  t.AddAsset<VehicleSettings>("VehicleSettings");
  t.AddAsset<WheelCatalog>("WheelCatalog");
  // RoadGraph does not go through AddAsset: its own FromJson builds it, so its name and its loader
  // are registered in two steps. Both must use the same string, and the lambda's declared return
  // type turns the result into a base Asset pointer.
  t.Name(typeid(RoadGraph), "RoadGraph");
  engine.resources().AddJsonLoader("RoadGraph",
                                   [](const Json& j, BindContext& ctx) -> std::shared_ptr<Asset> {
                                     return RoadGraph::FromJson(j, ctx);
                                   });
}

}  // namespace vx
