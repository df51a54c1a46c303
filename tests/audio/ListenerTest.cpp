#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

class ListenerTest : public ModelTest {
 protected:
  ListenerTest() {
    engine().resources().Put("Sounds/Long", AudioClip::Tone(440, 10));
    engine().resources().Put("Sounds/Short", AudioClip::Tone(880, 0.1f));
    scene_ = LoadScene("Garage", R"([
      {"name": "Effects", "components": [{"type": "AudioSource", "clip": "Sounds/Long"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sounds/Long", "loop": true,
         "ignoreListenerVolume": true, "ignoreListenerPause": true, "volume": 0.5}]},
      {"name": "Click", "components": [{"type": "AudioSource", "clip": "Sounds/Short",
         "playOnCreation": false, "ignoreListenerPause": true}]}])");
    EXPECT_TRUE(Errors().empty()) << Errors().front();
  }
  AudioSource& Source(const char* name) { return *scene_->Find(name)->Get<AudioSource>(); }
  AudioSystem& listener() { return *engine().system<AudioSystem>(); }
  Scene* scene_;
};

// "Pause all game audio": every source that does not ignore the listener pause holds where it
// is; clicks and music play on. Un-pausing resumes the held ones where they stopped.
TEST_F(ListenerTest, GlobalPauseHoldsOnlyTheSourcesThatDoNotIgnoreIt) {
  Frames(10);
  EXPECT_TRUE(Source("Effects").IsPlaying());
  EXPECT_FALSE(Source("Click").IsPlaying());  // not set to play on creation
  const float held = Source("Effects").time();

  listener().SetListenerPaused(true);
  Source("Click").Play();
  Frames(3);
  EXPECT_FALSE(Source("Effects").IsPlaying());
  EXPECT_TRUE(Source("Effects").IsPaused());
  EXPECT_FLOAT_EQ(Source("Effects").time(), held);
  EXPECT_EQ(Source("Effects").audibleVolume(), 0);
  EXPECT_TRUE(Source("Music").IsPlaying());
  EXPECT_TRUE(Source("Click").IsPlaying());

  listener().SetListenerPaused(false);
  Frame();
  EXPECT_TRUE(Source("Effects").IsPlaying());
  EXPECT_NEAR(Source("Effects").time(), held + 0.02f, 1e-5);
  Frames(5);
  EXPECT_FALSE(Source("Click").IsPlaying());  // ended after its 0.1 s
}

TEST_F(ListenerTest, ListenerVolumeReachesOnlySourcesThatDoNotIgnoreIt) {
  Frame();
  listener().SetListenerVolume(0);
  EXPECT_EQ(Source("Effects").audibleVolume(), 0);
  EXPECT_FLOAT_EQ(Source("Music").audibleVolume(), 0.5f);
  Source("Music").mute = true;
  EXPECT_EQ(Source("Music").audibleVolume(), 0);
  listener().SetListenerVolume(7);
  EXPECT_EQ(listener().listenerVolume(), 1);
  EXPECT_FLOAT_EQ(Source("Effects").audibleVolume(), 1);
}

TEST_F(ListenerTest, PlayingFollowsUnscaledTimeClipLengthAndShowing) {
  Frame();
  engine().SetTimeScale(0);  // audio runs on through a paused game's time scale
  Source("Click").Play();
  auto starts = Source("Click").starts();
  Frames(4);
  EXPECT_TRUE(Source("Click").IsPlaying());
  Source("Click").Play();  // from the start again
  EXPECT_EQ(Source("Click").starts(), starts + 1);
  EXPECT_EQ(Source("Click").time(), 0);
  Frames(5);
  EXPECT_FALSE(Source("Click").IsPlaying());

  scene_->Find("Effects")->Hide();
  EXPECT_FALSE(Source("Effects").IsPlaying());
  EXPECT_THAT(listener().sources(), ::testing::Not(::testing::Contains(&Source("Effects"))));
  scene_->Find("Effects")->Show();  // plays on creation again once shown
  EXPECT_TRUE(Source("Effects").IsPlaying());
  EXPECT_EQ(Source("Effects").time(), 0);
}

}  // namespace
}  // namespace vx::test
