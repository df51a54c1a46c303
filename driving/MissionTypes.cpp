#include "core/GameTypes.h"
#include "driving/DestroyDelayed.h"
#include "driving/DestructableCrate.h"
#include "driving/Destructible.h"
#include "driving/VX_ParkourMovingObjects.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterMissionTypes(Engine& engine) {
  auto& t = engine.types();
  t.AddComponent<VX_ParkourMovingObjects>("VX_ParkourMovingObjects");
  t.AddComponent<DestructableCrate>("DestructableCrate");
  t.AddComponent<Destructible>("Destructible");
  t.AddComponent<DestroyDelayed>("DestroyDelayed");
}

}  // namespace vx
