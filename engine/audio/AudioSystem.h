#pragma once
// The listener's side of audio: one global volume (0..1) and one global pause over every
// source, and the list of sources that are active, for the front end to play. The state lasts
// across scene changes: audio paused in one scene stays paused until someone un-pauses it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"

namespace vx {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  float listenerVolume() const { return volume_; }
  void SetListenerVolume(float v);
  bool listenerPaused() const { return paused_; }
  // Pauses (or resumes) every source that does not ignore the listener pause.
  void SetListenerPaused(bool paused) { paused_ = paused; }

  const std::vector<AudioSource*>& sources() const { return sources_; }

  void EndFrame(Engine& engine) override;

  // Sources register while they are active.
  void Add(AudioSource* s) { sources_.push_back(s); }
  void Remove(AudioSource* s) { std::erase(sources_, s); }

 private:
  float volume_ = 1;
  bool paused_ = false;
  std::vector<AudioSource*> sources_;
};

// Marks where the player's ears are (a camera usually); the front end hears from the first
// active one. The loading scene switches its own off before handing over to the next scene.
class AudioListener : public Component {
 public:
  template <class B>
  static void Describe(B&) {}
};

}  // namespace vx
