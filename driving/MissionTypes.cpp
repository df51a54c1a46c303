/*
 * Registers nine driving components with the engine's type registry, each under a string equal to
 * its class name.
 */
#include "core/GameTypes.h"
#include "driving/Catcher.h"
#include "driving/DestroyDelayed.h"
#include "driving/DestructableCrate.h"
#include "driving/Destructible.h"
#include "driving/PlayOnShow.h"
#include "driving/VX_AreaMission.h"
#include "driving/VX_CheckPoint.h"
#include "driving/VX_MissionArrow.h"
#include "driving/VX_ParkourMovingObjects.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterMissionTypes(Engine& engine) {
  // Held by reference, so the additions reach the engine's own registry. The strings are
  // independent of the C++ names: renaming a class leaves its registered name unchanged.
  auto& t = engine.types();
  t.AddComponent<VX_AreaMission>("VX_AreaMission");
  t.AddComponent<VX_CheckPoint>("VX_CheckPoint");
  t.AddComponent<Catcher>("Catcher");
  t.AddComponent<VX_MissionArrow>("VX_MissionArrow");
  t.AddComponent<PlayOnShow>("PlayOnShow");
  t.AddComponent<VX_ParkourMovingObjects>("VX_ParkourMovingObjects");
  t.AddComponent<DestructableCrate>("DestructableCrate");
  t.AddComponent<Destructible>("Destructible");
  t.AddComponent<DestroyDelayed>("DestroyDelayed");
}

}  // namespace vx
