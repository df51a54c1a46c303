#pragma once
// Plays a clip. Play() starts it from the beginning (again, if it is playing); a looping source
// starts over at the end. "playOnCreation" plays it once it has been set up, on its first frame
// and whenever it is shown again. Hiding or disabling it stops it.
//
// The listener (AudioSystem) adds a global volume and a global pause. A source that ignores the
// listener volume is heard at its own volume whatever the global one (music, under the sound
// setting); one that ignores the listener pause plays on while the game's audio is paused
// (button clicks on the pause screen).
//
// The pitch plays the clip faster (higher) or slower (lower): 2 is an octave up and twice as
// fast. Headless, playing moves on with unscaled time times the pitch and ends after the clip's
// length.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/graphics/StartEnabled.h"

namespace vx {

class AudioSystem;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnCreation = true;
  bool loop = false;
  float volume = 1;
  float pitch = 1;  // kept within kMinPitch..kMaxPitch
  bool mute = false;
  bool ignoreListenerVolume = false;
  bool ignoreListenerPause = false;

  static constexpr float kMinPitch = 0.1f, kMaxPitch = 4;

  AudioSource() = default;
  AudioSource(const AudioSource& o)
      : Component(o),
        clip(o.clip),
        playOnCreation(o.playOnCreation),
        loop(o.loop),
        volume(o.volume),
        pitch(o.pitch),
        mute(o.mute),
        ignoreListenerVolume(o.ignoreListenerVolume),
        ignoreListenerPause(o.ignoreListenerPause),
        startEnabled_(o.startEnabled_) {}
  ~AudioSource() override;

  void Play();
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  // Started, not stopped or finished, and not held by a pause.
  bool IsPlaying() const;
  bool IsPaused() const;
  float time() const { return position_; }  // seconds into the clip
  // Counts the starts, so the front end knows when to start its voice again.
  std::uint64_t starts() const { return starts_; }
  // What the player hears: volume, mute, the listener's volume unless ignored; 0 while paused.
  float audibleVolume() const;
  float playbackPitch() const {
    return pitch > kMinPitch ? (pitch < kMaxPitch ? pitch : kMaxPitch) : kMinPitch;
  }

  // Moves playing on by `seconds` (the audio system does, once a frame).
  void Advance(float seconds);

  void OnCreated() override { startEnabled_.Apply(*this); }
  void OnActivated() override;
  void OnFirstFrame() override;
  void OnDeactivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("clip", &AudioSource::clip)
        .field("playOnCreation", &AudioSource::playOnCreation)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .field("enabled", &AudioSource::startEnabled_);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
  }

 private:
  AudioSystem* system() const;

  StartEnabled startEnabled_;
  bool playing_ = false;
  bool paused_ = false;
  bool firstFrameSeen_ = false;
  bool registered_ = false;
  float position_ = 0;
  std::uint64_t starts_ = 0;
};

}  // namespace vx
