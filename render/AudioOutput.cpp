/*
 * Keeps two tables: voices keyed by source, and clips converted to the device's format. Sync drops
 * stale voices, starts missing ones through ChunkFor, then brings pitch, pause and volume up to
 * date; it does nothing until Open has succeeded. Resample alone is called on the mixer's thread,
 * and once it is registered the game changes nothing but the atomic pitch in its Resampler. Memory
 * the mixer reads belongs to chunks and resamplers, so a channel has to stop before either is
 * freed.
 */
#include "render/AudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace vx {

// A clip converted once to the device's format. The mixer plays straight from `data`.
struct AudioOutput::Chunk {
  // Weak, so the cache does not keep a clip alive and can tell when it has gone.
  std::weak_ptr<AudioClip> owner;
  std::vector<Uint8> data;
  Mix_Chunk* chunk = nullptr;
  // Mix_FreeChunk runs before the members are destroyed and leaves the samples alone, since a
  // quick-loaded chunk only borrows them; the vector frees them afterwards.
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

AudioOutput::AudioOutput() = default;

// Voices stop before their chunks go, and chunks are freed while the mixer is still open.
AudioOutput::~AudioOutput() {
  if (!open_) return;
  HaltAll();
  chunks_.clear();
  Mix_CloseAudio();
  if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open(std::string& error) {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  ownsAudio_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("no audio device: ") + Mix_GetError();
    // Undoes the init above, so a later Open can start afresh.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudio_ = false;
    return false;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may run at another rate or channel count than requested; conversion and resampling
  // both rely on the real values.
  Mix_QuerySpec(&frequency, &format, &channels);
  rate_ = frequency;
  channels_ = channels;
  format_ = format;
  Mix_AllocateChannels(kChannels);
  // Channels 0..3 are kept for music: effects started on "any free channel" never take them.
  Mix_ReserveChannels(kMusicChannels);
  open_ = true;
  return true;
}

std::shared_ptr<AudioOutput::Chunk> AudioOutput::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  if (!clip || clip->frames() == 0) return nullptr;
  auto it = chunks_.find(clip.get());
  // The key is a bare address, which a new clip may reuse after an old one is freed. The entry
  // counts only if its owner is still this very clip; otherwise the clip is converted again and
  // replaces it.
  if (it != chunks_.end() && it->second->owner.lock() == clip) return it->second;
  auto c = std::make_shared<Chunk>();
  c->owner = clip;
  SDL_AudioCVT cvt;
  const int channels = std::clamp(clip->channels(), 1, 8);
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), clip->sampleRate(),
                        format_, static_cast<Uint8>(channels_), rate_) < 0)
    return nullptr;
  const size_t bytes = clip->samples().size() * sizeof(std::int16_t);
  // SDL converts in place and needs room for its largest intermediate result. With 1000 bytes and
  // a len_mult of 4, 4000 are reserved; if len_cvt comes to 2000, the buffer is trimmed to that
  // below.
  c->data.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(c->data.data(), clip->samples().data(), bytes);
  cvt.len = static_cast<int>(bytes);
  cvt.buf = c->data.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  c->data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  // The mixer chunk points into data, so data must not be resized from here on.
  c->chunk = Mix_QuickLoad_RAW(c->data.data(), static_cast<Uint32>(c->data.size()));
  if (!c->chunk) return nullptr;
  chunks_[clip.get()] = c;
  return c;
}

// A channel counts as taken while a voice holds it, whether or not the mixer is still sounding it.
// Gives -1 when all are held.
int AudioOutput::FreeMusicChannel() const {
  for (int ch = 0; ch < kMusicChannels; ++ch) {
    bool taken = false;
    for (auto& [s, v] : voices_) taken = taken || v.channel == ch;
    if (!taken) return ch;
  }
  return -1;
}

// Leaves the voice's chunk reference in place; callers drop it by erasing the voice, after the
// channel has stopped. A second call does nothing.
void AudioOutput::Halt(Playing& v) {
  if (v.channel >= 0) {
    // Once this returns the mixer's thread is out of the resampler, which can then go.
    if (v.resampler) Mix_UnregisterEffect(v.channel, &AudioOutput::Resample);
    Mix_HaltChannel(v.channel);
  }
  v.resampler.reset();
  v.channel = -1;
}

// On any early return the voice simply has no resampler. The start position wraps at the clip's
// length: 1.5 seconds at 44100 is frame 66150, which in a clip of 44100 frames becomes 22050.
void AudioOutput::StartResampling(Playing& v, const AudioSource& s) {
  // Only the device's own sample format is read; on any other the voice keeps its pitch of 1.
  if (format_ != AUDIO_S16SYS || channels_ <= 0 || !v.chunk || v.channel < 0) return;
  auto r = std::make_unique<Resampler>();
  r->samples = reinterpret_cast<const std::int16_t*>(v.chunk->data.data());
  r->channels = channels_;
  r->frames = v.chunk->data.size() / (sizeof(std::int16_t) * static_cast<std::size_t>(channels_));
  if (r->frames < 2) return;
  r->loop = s.loop;
  // Taken over mid-play: where the source is in its clip.
  r->position = std::fmod(static_cast<double>(s.time()) * rate_, static_cast<double>(r->frames));
  r->pitch = s.playbackPitch();
  // Registered last, because the mixer may call Resample at once. It keeps the raw pointer, which
  // stays valid when the unique_ptr, or the voice holding it, is moved.
  if (Mix_RegisterEffect(v.channel, &AudioOutput::Resample, nullptr, r.get()) == 0) return;
  v.resampler = std::move(r);
}

void AudioOutput::Resample(int /*channel*/, void* stream, int bytes, void* resampler) {
  auto& r = *static_cast<Resampler*>(resampler);
  // Bytes to frames: 4096 bytes of 16-bit stereo are 1024 frames.
  const std::size_t frames = static_cast<std::size_t>(bytes) /
                             (sizeof(std::int16_t) * static_cast<std::size_t>(r.channels));
  ResampleBlock(r.samples, r.frames, r.channels, r.loop, r.position,
                r.pitch.load(std::memory_order_relaxed), static_cast<std::int16_t*>(stream),
                frames);
}

// Position and step must not be negative, as the position becomes an unsigned index. Looping mono
// samples 0, 100, 200 with step 1.5 from 0 give 0, then 150 (halfway from 100 to 200), then
// position 3 wraps to 0 and gives 0 again.
void AudioOutput::ResampleBlock(const std::int16_t* samples, std::size_t frames, int channels,
                                bool loop, double& position, double step, std::int16_t* out,
                                std::size_t outFrames) {
  const std::size_t ch = static_cast<std::size_t>(channels);
  const double end = static_cast<double>(frames);
  for (std::size_t f = 0; f < outFrames; ++f) {
    // Tested before each read, so the index below stays inside the clip even when a step jumps
    // past the end.
    if (position >= end) {
      if (!loop || frames == 0) {
        std::fill(out + f * ch, out + outFrames * ch, std::int16_t{0});
        return;
      }
      position = std::fmod(position, end);
    }
    const std::size_t i = static_cast<std::size_t>(position);
    // The last frame blends into the first when looping, which avoids a click at the seam;
    // otherwise it is held.
    const std::size_t j = i + 1 < frames ? i + 1 : (loop ? 0 : i);
    const float t = static_cast<float>(position - static_cast<double>(i));
    for (std::size_t c = 0; c < ch; ++c) {
      const float a = samples[i * ch + c], b = samples[j * ch + c];
      out[f * ch + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
    }
    position += step;
  }
}

void AudioOutput::HaltAll() {
  if (!open_) return;
  for (auto& [s, v] : voices_) Halt(v);
  voices_.clear();
}

void AudioOutput::Sync(Engine& engine) {
  if (!open_) return;
  auto* system = engine.system<AudioSystem>();
  // Without an audio system the list is empty, so every voice is dropped below.
  std::vector<AudioSource*> sources = system ? system->sources() : std::vector<AudioSource*>{};

  // Voices of sources that left the list (hidden, disabled, destroyed) go first; their sources
  // may no longer exist, so only the pointers are compared.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (std::find(sources.begin(), sources.end(), it->first) == sources.end()) {
      Halt(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }

  for (AudioSource* s : sources) {
    const bool playing = s->IsPlaying();
    const bool paused = s->IsPaused();
    auto it = voices_.find(s);
    // The start count catches a source stopped and restarted between two calls, when IsPlaying
    // reads true both times.
    if (it != voices_.end() && (it->second.starts != s->starts() || !(playing || paused))) {
      // Started again from the beginning, or stopped.
      Halt(it->second);
      voices_.erase(it);
      it = voices_.end();
    }
    if (it == voices_.end()) {
      if (!playing) continue;
      auto chunk = ChunkFor(s->clip);
      if (!chunk) continue;
      Playing v;
      v.music = s->ignoreListenerVolume && s->ignoreListenerPause;
      v.starts = s->starts();
      v.chunk = chunk;
      // With -1 the mixer picks any free channel outside the reserved ones.
      int wanted = v.music ? FreeMusicChannel() : -1;
      if (v.music && wanted < 0) continue;  // every music channel busy
      // A pitched one-shot keeps its channel going round until the source ends it, whose length
      // follows the pitch.
      const bool pitched = s->playbackPitch() != 1;
      v.channel = Mix_PlayChannel(wanted, chunk->chunk, s->loop || pitched ? -1 : 0);
      // No voice is recorded, so the next Sync tries again while the source still plays.
      if (v.channel < 0) continue;
      if (pitched) StartResampling(v, *s);
      it = voices_.emplace(s, std::move(v)).first;
    }
    Playing& v = it->second;
    // A resampler stays once made, even if the pitch returns to 1. A voice begun without one can
    // gain it only when looping, since a one-shot's channel plays its chunk once and ends at the
    // unpitched length.
    if (v.resampler)
      v.resampler->pitch.store(s->playbackPitch(), std::memory_order_relaxed);
    else if (s->playbackPitch() != 1 && s->loop)
      StartResampling(v, *s);
    if (paused != v.paused) {
      if (paused)
        Mix_Pause(v.channel);
      else
        Mix_Resume(v.channel);
      v.paused = paused;
    }
    // Adding 0.5 rounds to the nearest unit: 0.3 gives 38.9, cut to 38.
    int volume = static_cast<int>(s->audibleVolume() * MIX_MAX_VOLUME + 0.5f);
    if (paused) volume = v.volume < 0 ? 0 : v.volume;  // a paused voice keeps its level
    // A new voice starts at -1, so its first level always reaches the mixer, whose channel may
    // still have the previous voice's volume.
    if (volume != v.volume) {
      Mix_Volume(v.channel, volume);
      v.volume = volume;
    }
  }

  // Converted clips nobody holds any more are let go now and then.
  if (++syncs_ % 300 == 0)
    std::erase_if(chunks_, [this](auto& kv) {
      // An entry goes only when its clip is gone and no voice still plays it.
      if (!kv.second->owner.expired()) return false;
      for (auto& [s, v] : voices_)
        if (v.chunk == kv.second) return false;
      return true;
    });
}

VoiceState AudioOutput::VoiceOf(const AudioSource* source) const {
  auto it = voices_.find(source);
  if (it == voices_.end()) return {};
  return {it->second.channel, it->second.music, it->second.paused, it->second.volume,
          it->second.resampler != nullptr};
}

}  // namespace vx
