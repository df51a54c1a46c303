/*
 * Makes 16-bit clips, either by computing a sine wave or by decoding WAV data. LoadWavFile reads
 * the file and hands its bytes to FromWav, which walks the chunks, checks the format and converts
 * value by value through Sample. The text in "why" comes back beside a null clip as the reason for
 * refusal, or beside a usable clip as a warning.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/FileRead.h"

namespace vx {
namespace {

constexpr std::size_t kMaxWavFileBytes = 256u << 20;

// Reads little-endian bytes. The top byte is widened before its shift, since 0x80 or more shifted
// by 24 would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Brings one stored value to 16 bits. Wider integers keep their top two bytes and drop the rest.
// 8-bit data is unsigned with silence at 128, so 0 becomes -32768 and 255 becomes 32512. Floats
// are clamped to -1..1, so 1.0 gives 32767, and NaN or infinity turns into silence.
std::int16_t Sample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::uint32_t u = U32(p);
    std::memcpy(&f, &u, 4);
    if (!std::isfinite(f)) f = 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767));
  }
  switch (bits) {
    case 8:
      return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(U16(p));
    case 24:
      return static_cast<std::int16_t>(p[1] | (p[2] << 8));
    default:  // 32
      return static_cast<std::int16_t>(p[2] | (p[3] << 8));
  }
}

}  // namespace

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate)
    : samples_(std::move(samples)),
      channels_(std::max(channels, 1)),
      sampleRate_(std::max(sampleRate, 1)) {}

std::shared_ptr<AudioClip> AudioClip::Tone(float frequency, float seconds, float volume,
                                           int sampleRate) {
  // Negative lengths count as zero and give an empty clip; half a second at 22050 Hz gives 11025
  // samples.
  auto n = static_cast<std::size_t>(std::max(seconds, 0.0f) * static_cast<float>(sampleRate));
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / sampleRate;
    s[i] = static_cast<std::int16_t>(
        std::lround(std::sin(2 * std::numbers::pi * frequency * t) * volume * 32767));
  }
  return std::make_shared<AudioClip>(std::move(s), 1, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> b, std::string& why) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    why = "not a WAV file";
    return nullptr;
  }
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // The first chunk follows the 12-byte header: "RIFF", a size that is not checked, and "WAVE".
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + at;
    std::size_t size = U32(chunk + 4);
    std::size_t body = at + 8;
    // Cannot wrap below zero, as the loop condition guarantees that the 8-byte chunk header fits.
    std::size_t available = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) {
        why = "damaged format chunk";
        return nullptr;
      }
      const std::uint8_t* f = b.data() + body;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      int blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == 0xFFFE) {  // the extensible layout names the real format in its sub-format
        if (size < 40) {
          why = "damaged format chunk";
          return nullptr;
        }
        // The sub-format starts at byte 24 of the chunk body and its first two bytes hold the
        // format code.
        format = U16(f + 24);
      }
      if (format != 1 && format != 3) {
        why = "compressed sound data (format " + std::to_string(format) + ") is not played";
        return nullptr;
      }
      // The block size must match the other fields, for example 4 bytes for 2 channels of 16 bits,
      // because the decoding below steps through tightly packed values. The bounds also keep the
      // frame size above zero for the later division.
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
          (format == 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
          (format == 3 && bits != 32) || blockAlign != channels * bits / 8) {
        why = "unsupported layout: " + std::to_string(channels) + " channels, " +
              std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz";
        return nullptr;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = b.data() + body;
      dataSize = size;
      if (dataSize > available) {
        // Not a refusal: the clip is still returned, and LoadWavFile reports this text as a
        // warning.
        why = "sound data cut short";
        dataSize = available;
      }
      break;  // the format comes before the data in every file worth playing
    }
    if (size > available) break;
    // A chunk of 5 bytes is followed by one padding byte, so the walk moves on by 6 past its
    // header.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!haveFormat || !data) {
    why = haveFormat ? "no sound data" : "no format before the sound data";
    return nullptr;
  }
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
  // Rounds down, so a partial last frame is dropped: 10 bytes of 16-bit stereo give 2 frames and
  // leave 2 bytes unused.
  const std::size_t frames = dataSize / frameBytes;
  std::vector<std::int16_t> samples;
  samples.reserve(frames * channels);
  for (std::size_t i = 0; i < frames * channels; ++i)
    samples.push_back(Sample(data + i * (bits / 8), bits, format == 3));
  return std::make_shared<AudioClip>(std::move(samples), channels, static_cast<int>(rate));
}

std::shared_ptr<Asset> AudioClip::LoadWavFile(const std::filesystem::path& file, BindContext& ctx) {
  FileRead read = ReadWholeFile(file, kMaxWavFileBytes);
  if (!read) {
    ctx.Error("the sound file " + read.why);
    return nullptr;
  }
  std::string why;
  auto clip = FromWav(read.data(), why);
  if (!clip)
    ctx.Error("not a playable WAV file: " + why);
  else if (!why.empty())
    ctx.Error(why + "; playing the " + std::to_string(clip->frames()) + " whole frames it holds");
  return clip;
}

}  // namespace vx
