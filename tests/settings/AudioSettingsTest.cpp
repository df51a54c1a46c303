// Click sounds and music players against the sound and music settings, the global volume and
// the global pause.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "settings/ButtonSound.h"
#include "settings/MusicIdentifier.h"

namespace vx::test {
namespace {

// Runs ButtonSound and MusicIdentifier in a live engine and judges them by what their AudioSource
// reports: how often it started, whether it plays, and whether it is muted. A test first calls
// NewRun(), because the helpers work on the engine it creates, then attaches components or copies
// a template and steps frames before it presses or reads a player. The profile callback sets the
// sound and music flags before the store goes live. NewRun() drops the previous engine, so
// references taken in one loop pass must not be used in the next.
class ClickTest : public SettingsTest {
 protected:
  std::shared_ptr<AudioClip> Clip(const char* name) {
    return engine_->resources().Load<AudioClip>(std::string("VX_Assets/Audio/") + name);
  }
  // Fills in the index and clip while the component is still detached, so both are in place when
  // Attach() makes it live. The Button goes on first because ButtonSound reports an error on an
  // object that has none.
  ButtonSound& ClickingButton(const char* name, int index = 1) {
    SceneObject& o = engine_->CreateObject(name);
    Attach<Button>(o);
    auto s = std::make_unique<ButtonSound>();
    s->soundIndex = index;
    s->clickSound = Clip("Click2");
    return Attach(o, std::move(s));
  }
  void Press(ButtonSound& s) { s.object().Get<Button>()->Press(); }
};

TEST_F(ClickTest, ButtonsShareTheScenesPlayerForTheirIndex) {
  NewRun();
  SceneObject& players = Copy("VX_Assets/UI/ButtonSoundPlayers");
  ButtonSound& a = ClickingButton("a");
  ButtonSound& b = ClickingButton("b");
  ButtonSound& c = ClickingButton("c", 2);
  Frames();
  auto* one = players.FindChild("ButtonSound_1")->Get<AudioSource>();
  EXPECT_EQ(a.player, one);
  EXPECT_EQ(b.player, one);
  EXPECT_EQ(c.player, players.FindChild("ButtonSound_2")->Get<AudioSource>());
  EXPECT_EQ(a.ownPlayer, nullptr);
  EXPECT_EQ(one->clip, Clip("Click1"));  // the shared clip, not the button's own

  Press(a);
  EXPECT_TRUE(one->IsPlaying());
  EXPECT_EQ(one->starts(), 1u);
  // Gives playback a frame to move on, so that a time of 0 after the next press shows a restart
  // and not a player that simply kept running.
  Frames();
  Press(b);  // restarts the shared player
  EXPECT_EQ(one->starts(), 2u);
  EXPECT_EQ(one->time(), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ClickTest, AButtonWithoutASharedPlayerPlaysItsOwnClick) {
  NewRun();
  // No ButtonSoundPlayers template is copied in this run, so index 3 finds no shared player.
  ButtonSound& s = ClickingButton("lonely", 3);
  Frames(2);
  ASSERT_TRUE(s.ownPlayer);
  ASSERT_TRUE(s.player);
  EXPECT_EQ(s.player->clip, Clip("Click2"));
  EXPECT_FALSE(s.player->playOnCreation);
  EXPECT_FALSE(s.player->IsPlaying());  // silent until pressed
  s.object().Hide();                    // a button that closes its own panel is still heard
  s.PlaySound();
  Frames();
  EXPECT_TRUE(s.player->IsPlaying());

  engine_->Destroy(&s.object());  // the own player goes with its button
  Frames();
  // The own player is a separate object named after its button, "lonely" plus " click", which is
  // why it could outlive the button and is looked up by name.
  EXPECT_EQ(engine_->Find("lonely click"), nullptr);
}

TEST_F(ClickTest, ClicksFollowTheSoundSettingAlsoWhilePaused) {
  struct Case {
    bool sound, paused, heard;
  };
  // Heard equals sound in all four rows; the pause changes nothing.
  const Case cases[] = {
      {true, false, true}, {true, true, true}, {false, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << " paused " << c.paused);
    NewRun([&](DataFactoryManager& d) { d.soundFlag = c.sound; });
    ButtonSound& s = ClickingButton("button");
    Frames();
    EXPECT_TRUE(s.player->ignoreListenerPause);
    engine_->system<AudioSystem>()->SetListenerPaused(c.paused);
    Press(s);
    // With sound off the count stays 0: the click is never started, as opposed to being played at
    // no volume.
    EXPECT_EQ(s.player->starts(), c.heard ? 1u : 0u);
    EXPECT_EQ(s.player->IsPlaying(), c.heard);
  }
}

TEST_F(ClickTest, MusicStartsMutedUntilTheProfileIsReadAndIgnoresVolumeAndPause) {
  struct Case {
    bool loaded, music, muted;
  };
  // Music is audible only when the profile is loaded and its music flag is on, so the first row is
  // muted although its flag is true.
  const Case cases[] = {{false, true, true}, {true, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loaded " << c.loaded << " music " << c.music);
    NewRun([&](DataFactoryManager& d) {
      d.dataLoaded = c.loaded;
      d.musicFlag = c.music;
    });
    auto* audio = engine_->system<AudioSystem>();
    // Volume and pause are set before the player exists, so it has to ignore both from its first
    // frame.
    audio->SetListenerVolume(0);  // sound off
    audio->SetListenerPaused(true);
    SceneObject& player = Copy("VX_Assets/UI/GarageMusic");
    auto* source = player.Get<AudioSource>();
    EXPECT_EQ(player.Get<MusicIdentifier>()->musicPlayer, source);
    EXPECT_EQ(source->mute, c.muted);
    EXPECT_TRUE(source->ignoreListenerVolume);
    EXPECT_TRUE(source->ignoreListenerPause);
    Frames(2);
    // A muted player still runs, so muting is not the same as stopping it.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->audibleVolume() > 0, !c.muted);
  }
}

TEST_F(ClickTest, PiecesMissingFromTheirObjectsAreReported) {
  NewRun();
  SceneObject& o = engine_->CreateObject("no button");
  Attach<ButtonSound>(o);
  Attach<MusicIdentifier>(engine_->CreateObject("no source"));
  Frames();
  // Compared in log order: the music message comes first although its component was attached
  // second.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "MusicIdentifier on \"no source\": no audio source to play music",
                          "ButtonSound on \"no button\": no button to click"}));
}

}  // namespace
}  // namespace vx::test
