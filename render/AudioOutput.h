#pragma once
// Plays the engine's audio sources through SDL_mixer. Once a frame, Sync() brings the mixer's
// voices in line with the sources: a source that (re)starts gets a voice, a paused one holds
// its voice, a stopped, hidden or destroyed one loses it, and every voice's volume follows the
// source's audible volume (its own volume, mute, and the listener's volume and pause unless the
// source ignores them). Music (a source that ignores both the listener's volume and pause, as
// music players do) plays on channels of its own, so effects can never take them.
//
// A source played at another pitch than 1 is read from its clip by a resampler of our own on
// the mixer's thread (the mixer has no pitch): the voice's channel keeps going round its chunk,
// and the resampler writes over what the channel plays with the clip at the source's pitch.
//
// Without an audio device the game runs silent: Open() fails with one log line and Sync() does
// nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vx {

class Engine;
class AudioClip;
class AudioSource;

struct VoiceState {
  int channel = -1;
  bool music = false;
  bool paused = false;
  int volume = 0;          // mixer units, 0..128
  bool resampled = false;  // played at a pitch other than 1
};

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool Open(std::string& error);
  bool open() const { return open_; }
  void Sync(Engine& engine);
  // Stops every voice (the game is closing, or a test starts over).
  void HaltAll();

  // The voice a source has now; channel -1 when it has none.
  VoiceState VoiceOf(const AudioSource* source) const;
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Fills `outFrames` frames of `out` from interleaved `samples` (`frames` frames of `channels`)
  // starting `position` frames in and moving `step` frames per frame out, linearly between
  // samples; a looping clip goes round, any other ends in silence. Moves `position` on.
  static void ResampleBlock(const std::int16_t* samples, std::size_t frames, int channels,
                            bool loop, double& position, double step, std::int16_t* out,
                            std::size_t outFrames);

  static constexpr int kMusicChannels = 4;
  static constexpr int kChannels = 32;

 private:
  struct Chunk;
  // Read by the mixer's thread: where it is in the clip, the pitch the game last set.
  struct Resampler {
    const std::int16_t* samples = nullptr;  // the chunk's, in the device's format
    std::size_t frames = 0;
    int channels = 2;
    bool loop = false;
    double position = 0;  // frames into the clip
    std::atomic<float> pitch{1};
  };
  struct Playing {
    int channel = -1;
    std::uint64_t starts = 0;
    bool music = false;
    bool paused = false;
    int volume = -1;
    std::shared_ptr<Chunk> chunk;
    std::unique_ptr<Resampler> resampler;
  };
  void StartResampling(Playing& v, const AudioSource& s);
  static void Resample(int channel, void* stream, int bytes, void* resampler);
  std::shared_ptr<Chunk> ChunkFor(const std::shared_ptr<AudioClip>& clip);
  int FreeMusicChannel() const;
  void Halt(Playing& v);

  bool open_ = false;
  bool ownsAudio_ = false;
  int rate_ = 0, channels_ = 0;
  std::uint16_t format_ = 0;
  std::unordered_map<const AudioSource*, Playing> voices_;
  std::unordered_map<const AudioClip*, std::shared_ptr<Chunk>> chunks_;
  std::uint64_t syncs_ = 0;
};

}  // namespace vx
