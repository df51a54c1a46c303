// The mixer's voices follow the engine's sources: starts, restarts, stops, hiding, the
// listener's volume and pause with each source's ignore flags, mute, and music on its own
// channels. Runs on SDL's silent audio driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "render/AudioOutput.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

// Each test creates sources on a scratch engine and calls Frame(), which steps the engine and then
// syncs the mixer, so a change to a source shows in VoiceOf() only after the next Frame().
// VoiceOf() looks a voice up by the source's address and gives channel -1 when there is none. The
// sources share one two-second tone unless a test swaps it, long enough that only the pitched one
// plays to its end. The resampler's own test needs no fixture and feeds a tiny ramp straight in.
class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    if (!out_.Open(error)) GTEST_SKIP() << error;
    root_ = test::FreshTempDir("vx-audio-test");
    engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
    clip_ = AudioClip::Tone(440, 2.0f);
  }
  void TearDown() override {
    // A skipped SetUp leaves engine_ null, hence the guard. Otherwise the last sync runs while the
    // sources still exist, before reset() destroys them.
    if (engine_) out_.Sync(*engine_);
    engine_.reset();
    std::filesystem::remove_all(root_);
  }
  AudioSource& Source(const char* name, float volume = 1) {
    auto& s = engine_->CreateObject(name).Add<AudioSource>();
    s.clip = clip_;
    s.volume = volume;
    return s;
  }
  void Frame() {
    // The step comes first so that the sync sees this frame's starts, stops and ends, not those of
    // the frame before.
    engine_->Step(1.0f / 60);
    out_.Sync(*engine_);
  }
  AudioSystem& listener() { return *engine_->system<AudioSystem>(); }

  AudioOutput out_;
  std::filesystem::path root_;
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<AudioClip> clip_;
};

TEST_F(AudioOutputTest, VoicesFollowStartsStopsAndHiding) {
  auto& a = Source("Effect", 0.5f);
  auto& quiet = Source("Quiet");
  // Cleared before the first Frame(), because Effect gets its voice there without any call to
  // Play().
  quiet.playOnCreation = false;
  Frame();
  VoiceState v = out_.VoiceOf(&a);
  ASSERT_GE(v.channel, AudioOutput::kMusicChannels) << "effects stay off the music channels";
  EXPECT_FALSE(v.music);
  // Full mixer volume is 128, so a source at 0.5 gives 64.
  EXPECT_EQ(v.volume, 64);
  EXPECT_EQ(out_.VoiceOf(&quiet).channel, -1);

  a.Stop();
  Frame();
  EXPECT_EQ(out_.VoiceOf(&a).channel, -1);
  a.Play();
  Frame();
  EXPECT_GE(out_.VoiceOf(&a).channel, 0);

  a.object().Hide();
  Frame();
  EXPECT_EQ(out_.VoiceOf(&a).channel, -1);
  a.object().Show();  // play on creation starts it again when shown
  Frame();
  EXPECT_GE(out_.VoiceOf(&a).channel, 0);

  // The reference to the source must not be used after this, so the check below counts voices
  // instead. Zero also covers Quiet, which never played.
  engine_->Destroy(&a.object());
  Frame();
  EXPECT_EQ(out_.voiceCount(), 0);
}

TEST_F(AudioOutputTest, ListenerVolumeAndPauseRespectTheIgnoreFlags) {
  auto& effect = Source("Effect");
  auto& click = Source("Click");
  click.ignoreListenerPause = true;
  auto& music = Source("Music", 0.8f);
  music.loop = true;
  music.ignoreListenerVolume = true;
  music.ignoreListenerPause = true;
  Frame();
  ASSERT_TRUE(out_.VoiceOf(&music).music);
  EXPECT_LT(out_.VoiceOf(&music).channel, AudioOutput::kMusicChannels);

  struct Case {
    const char* what;
    float listenerVolume;
    bool listenerPaused;
    bool mute;
    // At listener volume 0.5 the effect gives 1 * 0.5 * 128 = 64, while the music ignores the
    // listener and stays at 0.8 * 128 = 102.4, cut to 102.
    int effect, click, music;  // expected mixer volumes
    bool effectPaused, clickPaused, musicPaused;
  } cases[] = {
      {"full volume", 1, false, false, 128, 128, 102, false, false, false},
      {"half listener volume", 0.5f, false, false, 64, 64, 102, false, false, false},
      {"sound off leaves music", 0, false, false, 0, 0, 102, false, false, false},
      {"paused: clicks and music go on", 1, true, false, 128, 128, 102, true, false, false},
      {"muted music", 1, false, true, 128, 128, 0, false, false, false},
  };
  // Each row sets all three controls, so nothing carries over from the row before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listener().SetListenerVolume(c.listenerVolume);
    listener().SetListenerPaused(c.listenerPaused);
    music.mute = c.mute;
    Frame();
    VoiceState e = out_.VoiceOf(&effect), k = out_.VoiceOf(&click), m = out_.VoiceOf(&music);
    // A silent, muted or paused source still keeps its channel; only its volume or pause state
    // changes.
    ASSERT_GE(e.channel, 0);
    ASSERT_GE(k.channel, 0);
    ASSERT_GE(m.channel, 0);
    EXPECT_EQ(e.paused, c.effectPaused);
    EXPECT_EQ(k.paused, c.clickPaused);
    EXPECT_EQ(m.paused, c.musicPaused);
    // The volume of a paused effect is not compared, so the 128 in the paused row goes unchecked.
    if (!c.effectPaused) {
      EXPECT_EQ(e.volume, c.effect);
    }
    EXPECT_EQ(k.volume, c.click);
    EXPECT_EQ(m.volume, c.music);
  }
}

TEST_F(AudioOutputTest, AnEmptyOrMissingClipPlaysNothing) {
  auto& none = Source("None");
  none.clip = nullptr;
  auto& empty = Source("Empty");
  empty.clip = std::make_shared<AudioClip>();
  Frame();
  // The first Frame() covered play on creation; an explicit Play() must give no voice either.
  none.Play();
  empty.Play();
  Frame();
  EXPECT_EQ(out_.voiceCount(), 0);
}

TEST_F(AudioOutputTest, APitchedSourceIsResampledAndFollowsItsPitch) {
  auto& engineLoop = Source("Engine");
  engineLoop.loop = true;
  auto& plain = Source("Plain");
  Frame();
  EXPECT_FALSE(out_.VoiceOf(&engineLoop).resampled) << "at pitch 1 the mixer plays it as it is";
  // Changed while the source is playing: the next sync has to move the running voice over to
  // resampling.
  engineLoop.pitch = 1.6f;
  Frame();
  EXPECT_TRUE(out_.VoiceOf(&engineLoop).resampled);
  EXPECT_FALSE(out_.VoiceOf(&plain).resampled);
  engineLoop.Stop();
  Frame();
  EXPECT_EQ(out_.VoiceOf(&engineLoop).channel, -1);
  // A pitched one-shot lasts its length over the pitch.
  plain.pitch = 2;
  plain.Play();
  Frame();
  EXPECT_TRUE(out_.VoiceOf(&plain).resampled);
  // Two seconds at pitch 2 last one second, or 60 frames. One frame has passed since Play(), so
  // this reaches 56 and the next loop 66, on either side of the end.
  for (int i = 0; i < 55; ++i) Frame();
  EXPECT_TRUE(plain.IsPlaying());
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(plain.IsPlaying()) << "two seconds at twice the speed";
  EXPECT_EQ(out_.VoiceOf(&plain).channel, -1);
}

TEST(ResampleBlockTest, StepsThroughTheClipLoopingOrEndingInSilence) {
  const std::int16_t ramp[] = {0, 0, 100, -100, 200, -200, 300, -300};  // four stereo frames
  // Room for six stereo frames; the last argument of ResampleBlock counts frames, not samples.
  std::int16_t out[12];
  // Read position in source frames, advanced by the call so that the next block can go on from
  // there.
  double at = 0;
  AudioOutput::ResampleBlock(ramp, 4, 2, true, at, 1.5, out, 6);
  // 0, 1.5, 3, 4.5 -> 0.5 round, 6 -> 2, 7.5 -> 3.5 between the last frame and the first.
  const std::int16_t looped[] = {0, 0, 150, -150, 300, -300, 50, -50, 200, -200, 150, -150};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], looped[i]) << i;
  EXPECT_DOUBLE_EQ(at, 5.0);  // past the end: it goes round at the next read

  at = 2;
  // Reads at 2, 2.5, 3, 3.5, 4 and 4.5. At 3.5 there is no next frame to blend with, so the last
  // one is held at 300; from 4 on the output is zero.
  AudioOutput::ResampleBlock(ramp, 4, 2, false, at, 0.5, out, 6);
  const std::int16_t ended[] = {200, -200, 250, -250, 300, -300, 300, -300, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], ended[i]) << i;
}

}  // namespace
}  // namespace vx::test
