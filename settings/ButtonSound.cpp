#include "settings/ButtonSound.h"

#include <string>

#include "core/DataFactoryManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace vx {
namespace {

// Sits on a button's own player and tells the button when the player goes first (a scene
// being unloaded destroys its roots in any order), so the button never reaches for it again.
struct OwnPlayerLink : Component {
  ButtonSound* owner = nullptr;
  void OnDestroyed() override {
    if (!owner) return;
    owner->ownPlayer = nullptr;
    owner->player = nullptr;
  }
};

}  // namespace

void ButtonSound::OnFirstFrame() {
  const std::string shared = kSharedPlayerPrefix + std::to_string(soundIndex);
  sharedPlayer = engine().Find(shared);
  if (sharedPlayer) {
    player = sharedPlayer->Get<AudioSource>();
    if (!player)
      log().Error("ButtonSound on \"" + object().name() + "\": \"" + shared +
                  "\" has no audio source; the button plays its own click");
  }
  if (!player) {
    // The own player sits at the scene's root, not under the button, so a button that hides
    // its own panel is still heard.
    ownPlayer = &engine().CreateObject(object().name() + " click");
    if (object().scene() == &engine().keptScene()) engine().KeepAcrossScenes(*ownPlayer);
    auto source = std::make_unique<AudioSource>();
    source->clip = clickSound;
    source->playOnCreation = false;
    player = static_cast<AudioSource*>(
        &ownPlayer->Add(std::move(source), Component::CallsOf<AudioSource>()));
    ownPlayer->Add<OwnPlayerLink>().owner = this;
  }
  if (auto* button = Get<Button>())
    button->AddListener([this] { PlaySound(); }, /*feedback=*/true);
  else
    log().Error("ButtonSound on \"" + object().name() + "\": no button to click");
  player->ignoreListenerPause = true;
}

void ButtonSound::OnDestroyed() {
  if (ownPlayer) {
    ownPlayer->Get<OwnPlayerLink>()->owner = nullptr;
    engine().Destroy(ownPlayer);
  }
  ownPlayer = nullptr;
  player = nullptr;
}

void ButtonSound::PlaySound() {
  const DataFactoryManager* data = DataFactoryManager::data;
  if (player && (!data || data->soundFlag)) player->Play();
}

}  // namespace vx
