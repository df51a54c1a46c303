/*
 * Registers the advert settings asset and the advert component with the engine's type registry.
 */
#include "adverts/AdsConfig.h"
#include "adverts/AdsManager.h"
#include "core/GameTypes.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterAdvertTypes(Engine& engine) {
  auto& t = engine.types();
  t.AddAsset<AdsConfig>("AdsConfig");
  t.AddComponent<AdsManager>("AdsManager");
}

}  // namespace vx
