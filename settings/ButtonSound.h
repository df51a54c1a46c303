#pragma once
// The click of a button. Buttons share one player per index when the scene has an object named
// "ButtonSound_<index>"; a button without one gets a player of its own for its click sound.
// Clicks sound while the game's audio is paused (the pause screen's buttons), and never while
// the sound setting is off.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class ButtonSound : public Component {
 public:
  static constexpr const char* kSharedPlayerPrefix = "ButtonSound_";

  int soundIndex = 1;
  std::shared_ptr<AudioClip> clickSound;  // the own player's sound
  SceneObject* sharedPlayer = nullptr;
  AudioSource* player = nullptr;
  SceneObject* ownPlayer = nullptr;

  ButtonSound() = default;
  // A copy finds its own player on its first frame.
  ButtonSound(const ButtonSound& o)
      : Component(o), soundIndex(o.soundIndex), clickSound(o.clickSound) {}

  void PlaySound();

  void OnFirstFrame() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("soundIndex", &ButtonSound::soundIndex).field("clickSound", &ButtonSound::clickSound);
    t.op("PlaySound", &ButtonSound::PlaySound);
  }
};

}  // namespace vx
