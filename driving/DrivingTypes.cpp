/*
 * Enters the driving components in the type registry of the engine it is given, each under a
 * string equal to its class name.
 */
#include "core/GameTypes.h"
#include "driving/AreaSet.h"
#include "driving/CarAudio.h"
#include "driving/Minimap.h"
#include "driving/Speedometer.h"
#include "driving/VX_GameManager.h"
#include "driving/WorldBehaviours.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
// The controller's fields point at these components; binding them needs their full types.
#include "core/NetworkTime.h"
#include "driving/VX_AreaMission.h"
#include "platform/vehicle/VehicleCamera.h"

namespace vx {

// The string is the registered name and is independent of the C++ identifier, so a class can be
// renamed here while its string stays. Each engine has to be passed in before anything looks these
// names up in its registry.
void RegisterDrivingTypes(Engine& engine) {
  TypeRegistry& types = engine.types();
  types.AddComponent<VX_GameManager>("VX_GameManager");
  types.AddComponent<Speedometer>("Speedometer");
  types.AddComponent<Minimap>("Minimap");
  types.AddComponent<CarAudio>("CarAudio");
  types.AddComponent<LightFlareBlink>("LightFlareBlink");
  types.AddComponent<RotateScript>("RotateScript");
  types.AddComponent<VX_ScrollingArrow>("VX_ScrollingArrow");
  types.AddComponent<Projectile>("Projectile");
  types.AddComponent<FPSDisplay>("FPSDisplay");
  types.AddComponent<AreaSet>("AreaSet");
}

}  // namespace vx
