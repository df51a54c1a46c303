#pragma once
// Plays the engine's audio sources through SDL_mixer. Once a frame, Sync() brings the mixer's
// voices in line with the sources: a source that (re)starts gets a voice, a paused one holds
// its voice, a stopped, hidden or destroyed one loses it, and every voice's volume follows the
// source's audible volume (its own volume, mute, and the listener's volume and pause unless the
// source ignores them). Music (a source that ignores both the listener's volume and pause, as
// music players do) plays on channels of its own, so effects can never take them.
//
// Without an audio device the game runs silent: Open() fails with one log line and Sync() does
// nothing.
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
  int volume = 0;  // mixer units, 0..128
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

  static constexpr int kMusicChannels = 4;
  static constexpr int kChannels = 32;

 private:
  struct Chunk;
  struct Playing {
    int channel = -1;
    std::uint64_t starts = 0;
    bool music = false;
    bool paused = false;
    int volume = -1;
    std::shared_ptr<Chunk> chunk;
  };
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
