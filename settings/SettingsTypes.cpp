#include "core/GameTypes.h"
#include "engine/core/Engine.h"
#include "settings/ButtonSound.h"
#include "settings/MusicIdentifier.h"

namespace vx {

void RegisterSettingsTypes(Engine& engine) {
  auto& t = engine.types();
  t.AddComponent<ButtonSound>("ButtonSound");
  t.AddComponent<MusicIdentifier>("MusicIdentifier");
}

}  // namespace vx
