/*
 * Mutes the audio source on its own object at creation, then takes the music setting if the
 * profile is already loaded.
 */
#include "settings/MusicIdentifier.h"

#include "core/DataFactoryManager.h"
#include "engine/core/Engine.h"

namespace vx {

void MusicIdentifier::OnCreated() {
  musicPlayer = Get<AudioSource>();
  if (!musicPlayer) {
    log().Error("MusicIdentifier on \"" + object().name() + "\": no audio source to play music");
    return;
  }
  // Muting first keeps music silent until the player's choice is known.
  musicPlayer->mute = true;
  musicPlayer->ignoreListenerVolume = true;
  musicPlayer->ignoreListenerPause = true;
  if (const DataFactoryManager* data = DataFactoryManager::data; data && data->dataLoaded)
    musicPlayer->mute = !data->musicFlag;
}

}  // namespace vx
