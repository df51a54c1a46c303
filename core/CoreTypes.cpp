/*
 * Enters the core data and manager classes in the engine's type registry, the catalogues as assets
 * and the managers as components, each under a text name.
 */
#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "core/InitialSceneManager.h"
#include "core/LoadingScreenManager.h"
#include "core/MessengerControl.h"
#include "core/NetworkTime.h"
#include "core/VX_Cars.h"
#include "core/VX_Decals.h"
#include "core/VX_Mission.h"
#include "core/VX_RimSize.h"
#include "core/WorldManager.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterCoreTypes(Engine& engine) {
  auto& t = engine.types();
  // The text is the registered name and is independent of the C++ identifier, so renaming a class
  // does not change it.
  t.AddAsset<VX_Cars>("VX_Cars");
  t.AddAsset<VX_RimSize>("VX_RimSize");
  t.AddAsset<VX_Mission>("VX_Mission");
  t.AddAsset<VX_Decals>("VX_Decals");
  t.AddComponent<DataFactoryManager>("DataFactoryManager");
  t.AddComponent<WorldManager>("WorldManager");
  t.AddComponent<MessengerControl>("MessengerControl");
  t.AddComponent<InitialSceneManager>("InitialSceneManager");
  t.AddComponent<LoadingScreenManager>("LoadingScreenManager");
  t.AddComponent<NetworkTime>("NetworkTime");
}

}  // namespace vx
