#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace vx {

AudioSystem* AudioSource::system() const { return engine().system<AudioSystem>(); }

AudioSource::~AudioSource() {
  if (registered_)
    if (auto* s = system()) s->Remove(this);
}

void AudioSource::Play() {
  playing_ = clip && clip->frames() > 0;
  paused_ = false;
  position_ = 0;
  ++starts_;
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
}

bool AudioSource::IsPaused() const {
  if (paused_) return true;
  auto* s = system();
  return s && s->listenerPaused() && !ignoreListenerPause;
}

bool AudioSource::IsPlaying() const { return playing_ && !IsPaused(); }

float AudioSource::audibleVolume() const {
  if (mute || !IsPlaying()) return 0;
  auto* s = system();
  float listener = ignoreListenerVolume || !s ? 1 : s->listenerVolume();
  return std::clamp(volume, 0.0f, 1.0f) * listener;
}

void AudioSource::Advance(float seconds) {
  if (!IsPlaying()) return;
  position_ += seconds * playbackPitch();
  const float len = clip ? clip->length() : 0;
  // Within half a sample of the end is the end: frame deltas summed in floats fall just short.
  const float halfSample = clip ? 0.5f / static_cast<float>(clip->sampleRate()) : 0;
  if (position_ + halfSample < len) return;
  if (loop && len > 0)
    position_ = std::fmod(position_, len);
  else
    Stop();
}

void AudioSource::OnActivated() {
  if (auto* s = system()) {
    s->Add(this);
    registered_ = true;
  }
  // The first start waits for the first frame, so the code that made the source can set it up.
  if (firstFrameSeen_ && playOnCreation) Play();
}

void AudioSource::OnFirstFrame() {
  firstFrameSeen_ = true;
  if (playOnCreation) Play();
}

void AudioSource::OnDeactivated() {
  Stop();
  if (registered_)
    if (auto* s = system()) s->Remove(this);
  registered_ = false;
}

}  // namespace vx
