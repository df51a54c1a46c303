#pragma once
// A sound: 16-bit samples, interleaved by channel. Read from WAV files under content
// (Resources "<path>.wav": PCM of 8, 16, 24 or 32 bits, or 32-bit float, 1 to 8 channels) or
// made in code.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"

namespace vx {

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate);

  const std::vector<std::int16_t>& samples() const { return samples_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t frames() const { return channels_ ? samples_.size() / channels_ : 0; }
  float length() const {
    return sampleRate_ ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0;
  }

  // A sine tone, mono: generated click and engine sounds.
  static std::shared_ptr<AudioClip> Tone(float frequency, float seconds, float volume = 0.5f,
                                         int sampleRate = 22050);

  // Decodes a WAV file held in memory; null with the reason in `why` when it is not one that
  // can be played. A data chunk cut short keeps the whole frames it has (and says so in `why`).
  static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string& why);
  // The ".wav" file loader for Resources.
  static std::shared_ptr<Asset> LoadWavFile(const std::filesystem::path& file, BindContext& ctx);

 private:
  std::vector<std::int16_t> samples_;
  int channels_ = 1;
  int sampleRate_ = 22050;
};

}  // namespace vx
