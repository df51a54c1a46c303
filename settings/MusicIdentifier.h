#pragma once
// Marks its object's audio source as music: heard whatever the global sound volume and through
// the global pause, and silent exactly when the music setting is off. A player made before the
// profile has been read stays muted until the settings are applied (SettingsUIManager).
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class MusicIdentifier : public Component {
 public:
  AudioSource* musicPlayer = nullptr;

  MusicIdentifier() = default;
  MusicIdentifier(const MusicIdentifier& o) : Component(o) {}

  void OnCreated() override;

  template <class B>
  static void Describe(B&) {}
};

}  // namespace vx
