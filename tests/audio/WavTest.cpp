/*
 * Builds WAV files byte by byte in memory and checks how the clip reader decodes, refuses or
 * shortens them. Small helpers append numbers and tags to a byte vector, and one builder strings
 * them into a file whose header fields the tests bend. Two tests hand the bytes straight to
 * AudioClip::FromWav, while the last writes them to disk and loads them by name, which also covers
 * the error line.
 */
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as WAV files store numbers: 0x4000 goes out as 00 40.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
void Tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

// A WAV file with one format chunk (of `fmtSize` bytes) and one data chunk. `dataSize`
// overrides the data chunk's stated size.
Bytes Wav(int format, int channels, int rate, int bits, const Bytes& data, int fmtSize = 16,
          std::int64_t dataSize = -1) {
  Bytes b;
  Tag(b, "RIFF");
  Put32(b, 0);  // readers must not trust it
  Tag(b, "WAVE");
  Tag(b, "LIST");  // a chunk to skip, with odd length and its pad byte
  // The stated 3 leaves out the pad byte, so a reader has to round odd sizes up to find the next
  // chunk.
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});
  Tag(b, "fmt ");
  // Only the stated size: 16 bytes follow, or 40 from 40 up, so 200 promises more than the file
  // holds.
  Put32(b, static_cast<std::uint32_t>(fmtSize));
  Put16(b, fmtSize >= 40 ? 0xFFFE : format);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  Put16(b, channels * bits / 8);
  Put16(b, bits);
  if (fmtSize >= 40) {
    Put16(b, 22);
    Put16(b, bits);
    Put32(b, 3);
    Put16(b, format);  // the sub-format's first two bytes
    b.insert(b.end(), 14, 0);
  }
  Tag(b, "data");
  Put32(b, static_cast<std::uint32_t>(dataSize < 0 ? data.size() : dataSize));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, LayoutsDecodeToSixteenBitSamples) {
  float half = 0.5f;
  Bytes f32(4);
  std::memcpy(f32.data(), &half, 4);
  struct Case {
    const char* name;
    Bytes file;
    int channels;
    std::vector<std::int16_t> samples;
  };
  // 8-bit samples are unsigned around 128, so 255 gives 127 * 256 and 0 gives -32768; 0.5 as a
  // float scales by 32768 to 16384.
  const Case cases[] = {
      {"16-bit mono", Wav(1, 1, 22050, 16, {0x00, 0x40, 0x00, 0xc0}), 1, {16384, -16384}},
      {"8-bit stereo", Wav(1, 2, 8000, 8, {128, 255, 0, 128}), 2, {0, 127 * 256, -32768, 0}},
      {"24-bit", Wav(1, 1, 44100, 24, {0x00, 0x00, 0x40}), 1, {16384}},
      {"32-bit float", Wav(3, 1, 48000, 32, f32), 1, {16384}},
      {"extensible 16-bit", Wav(1, 1, 22050, 16, {0x01, 0x00}, 40), 1, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto clip = AudioClip::FromWav(c.file, why);
    ASSERT_NE(clip, nullptr) << why;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.samples);
  }
  std::string why;
  // 4000 bytes at 4 a frame are 1000 frames, one second at 1000 Hz.
  auto clip = AudioClip::FromWav(Wav(1, 2, 1000, 16, Bytes(4000, 0)), why);
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length(), 1);
}

TEST(Wav, DamagedFilesAreRefusedOrCutToWhatTheyHold) {
  const std::pair<Bytes, const char*> refused[] = {
      {Bytes{'R', 'I', 'F', 'F'}, "not a WAV file"},
      {Wav(2, 1, 22050, 4, {1, 2}), "compressed sound data"},
      {Wav(1, 0, 22050, 16, {1, 2}), "unsupported layout"},
      {Wav(1, 1, 22050, 12, {1, 2}), "unsupported layout"},
      {Wav(1, 1, 50, 16, {1, 2}), "unsupported layout"},
      {Wav(1, 1, 22050, 16, {1, 2}, 200), "damaged format chunk"},
  };
  for (const auto& [file, reason] : refused) {
    SCOPED_TRACE(reason);
    std::string why;
    EXPECT_EQ(AudioClip::FromWav(file, why), nullptr);
    EXPECT_THAT(why, ::testing::HasSubstr(reason));
  }
  // A data chunk that claims more than the file holds keeps its whole frames.
  std::string why;
  // Five bytes hold one 4-byte frame; the odd byte is dropped. A clip comes back with `why` filled
  // in, so text there does not mean failure.
  auto clip = AudioClip::FromWav(Wav(1, 2, 22050, 16, {1, 0, 2, 0, 3}, 16, 1'000'000), why);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frames(), 1u);
  EXPECT_EQ(why, "sound data cut short");
}

TEST_F(ModelTest, WavFilesLoadAsClipsFromContent) {
  WriteBytes("Resources/Sounds/Click.wav", Wav(1, 1, 1000, 16, Bytes(200, 0)));
  WriteBytes("Resources/Sounds/Broken.wav", {'R', 'I', 'F', 'F', 0, 0});
  auto clip = engine().resources().Load<AudioClip>("Sounds/Click");
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  EXPECT_EQ(engine().resources().Load<AudioClip>("Sounds/Broken"), nullptr);
  // One line in all: the broken file logs it, the good one logs nothing.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr("not a playable WAV file: not a WAV file"));
}

}  // namespace
}  // namespace vx::test
