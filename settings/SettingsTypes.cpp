/*
 * Registers the settings asset and the four settings components with the engine, each under its
 * class name as a string.
 */
#include "core/GameTypes.h"
#include "engine/core/Engine.h"
#include "settings/ButtonSound.h"
#include "settings/MusicIdentifier.h"
#include "settings/SettingsLinks.h"
#include "settings/SettingsOverlay.h"
#include "settings/SettingsUIManager.h"

namespace vx {

void RegisterSettingsTypes(Engine& engine) {
  auto& t = engine.types();
  // SettingsLinks derives from Asset, not Component, hence the separate call.
  t.AddAsset<SettingsLinks>("SettingsLinks");
  t.AddComponent<SettingsUIManager>("SettingsUIManager");
  t.AddComponent<SettingsOverlay>("SettingsOverlay");
  t.AddComponent<ButtonSound>("ButtonSound");
  t.AddComponent<MusicIdentifier>("MusicIdentifier");
}

}  // namespace vx
