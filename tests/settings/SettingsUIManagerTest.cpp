// The settings screen's rules: which buttons are enlarged, how quality levels are applied and
// when the profile is saved, the steering switches, music and sound, and the web pages.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "engine/app/QualitySettings.h"
#include "engine/audio/AudioSystem.h"
#include "platform/vehicle/VehicleSettings.h"
#include "settings/SettingsUIManager.h"

namespace vx::test {
namespace {

// Stands in for the driving controller: counts the view-distance refreshes.
struct ViewDistanceProbe : Component {
  // Counts calls whatever level was asked for, so a test can tell a refresh from a quality change.
  int refreshes = 0;
  void RefreshCameraView() { ++refreshes; }
  template <class B>
  static void Describe(B& t) {
    t.op("RefreshCameraView", &ViewDistanceProbe::RefreshCameraView);
  }
};

class SettingsScreenTest : public SettingsTest {
 protected:
  // The manager on a controller object, with four groups of plain button objects.
  SettingsUIManager& Screen(const std::function<void(DataFactoryManager&)>& profile = {}) {
    Engine& e = NewRun(profile);
    e.types().AddComponent<ViewDistanceProbe>("ViewDistanceProbe");
    SceneObject& menu = e.CreateObject("VX_MainMenu");
    auto m = std::make_unique<SettingsUIManager>();
    // Makes children of the controller named by position, such as graphics0 to graphics2. Their
    // place in the list is the choice they stand for, and also their place in the string from
    // Marks().
    auto group = [&](const char* name, int n) {
      std::vector<SceneObject*> g;
      for (int i = 0; i < n; ++i) g.push_back(&e.CreateObject(name + std::to_string(i), &menu));
      return g;
    };
    // The lists are filled before Attach(), because the manager already marks the current choices
    // when it is created.
    m->graphicsButtons = group("graphics", 3);
    m->controlsButtons = group("controls", 3);
    m->musicOnOff = group("music", 2);
    m->soundOnOff = group("sound", 2);
    return Attach(menu, std::move(m));
  }
  // "1" for each enlarged button of the group, "0" for a plain one.
  static std::string Marks(const std::vector<SceneObject*>& group) {
    std::string s;
    for (auto* b : group) {
      // A button at neither scale gives '?', so one that was never updated fails the comparison
      // instead of passing as plain.
      const Vec3 sc = b->transform().localScale();
      if (sc == SettingsUIManager::kHighlightScale)
        s += '1';
      else if (sc == SettingsUIManager::kPlainScale)
        s += '0';
      else
        s += '?';
    }
    return s;
  }
  // Groups come in the order graphics, steering, music, sound, so "001 100 10 10" reads as third
  // level, first scheme, music on, sound on.
  std::string AllMarks(const SettingsUIManager& m) {
    return Marks(m.graphicsButtons) + " " + Marks(m.controlsButtons) + " " + Marks(m.musicOnOff) +
           " " + Marks(m.soundOnOff);
  }
};

TEST_F(SettingsScreenTest, TheCurrentChoiceOfEachGroupIsEnlarged) {
  struct Case {
    std::string level;
    int control;
    bool music, sound;
    std::string marks;
  };
  // Take the LOW row: LOW is the first graphics button (100), control 2 the third steering button
  // (001), music off the second of its pair (01) and sound on the first (10).
  const Case cases[] = {
      {"HIGH", 0, true, true, "001 100 10 10"},
      {"LOW", 2, false, true, "100 001 01 10"},
      {"MID", 1, true, false, "010 010 10 01"},
      {"ULTRA", 0, false, false, "000 100 01 01"},  // a name of no level: no graphics button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SettingsUIManager& m = Screen([&](DataFactoryManager& d) {
      d.graphicsLevel = c.level;
      d.control = c.control;
      d.musicFlag = c.music;
      d.soundFlag = c.sound;
    });
    EXPECT_EQ(AllMarks(m), c.marks);  // refreshed when created
    // Scale 2 would show as '?', so the refresh has to write every graphics button, the plain ones
    // included.
    for (auto* b : m.graphicsButtons) b->transform().SetLocalScale({2, 2, 2});
    m.RefreshSettingsScreen();
    EXPECT_EQ(AllMarks(m), c.marks);
  }
}

TEST_F(SettingsScreenTest, QualityLevelsAreAppliedWithTheirExpensiveChangesAndSavedOnChange) {
  struct Case {
    const char* name;
    std::string stored;  // the profile's level
    std::string engineAt;
    std::string chosen;
    std::string expectLevel;  // the engine's level afterwards
    bool saves;
    std::string marks;
  };
  // Saving depends on the profile, not on the engine: the first row moves the engine from HIGH to
  // LOW but saves nothing, since LOW was already stored. In the last row the engine stays at MID
  // while the mark stays on the stored HIGH, so the marks follow the profile too.
  const Case cases[] = {
      {"garage entry with a stored LOW", "LOW", "HIGH", "LOW", "LOW", false, "100"},
      {"the level already in force", "HIGH", "HIGH", "HIGH", "HIGH", false, "001"},
      {"MID chosen over HIGH", "HIGH", "HIGH", "MID", "MID", true, "010"},
      {"a name of no level", "HIGH", "MID", "ULTRA", "MID", false, "001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsUIManager& m = Screen([&](DataFactoryManager& d) { d.graphicsLevel = c.stored; });
    QualitySettings& q = QualitySettings::Of(*engine_);
    // Puts the engine at a level of the row's choosing, independent of the stored one. The
    // revision is read only afterwards, so that this call is not counted.
    q.SetLevel(q.IndexOf(c.engineAt), false);
    const auto revision = q.revision();
    const int saves = data().saveCount();

    m.SetQualitySettings(c.chosen);
    EXPECT_EQ(q.currentName(), c.expectLevel);
    // IndexOf() gives a negative index for a name that is no level.
    const bool known = q.IndexOf(c.chosen) >= 0;
    EXPECT_EQ(q.revision(), known ? revision + 1 : revision);  // applied again even if current
    if (known) {
      EXPECT_TRUE(q.lastChangeExpensive());
    }
    EXPECT_EQ(data().saveCount(), saves + (c.saves ? 1 : 0));
    EXPECT_EQ(data().graphicsLevel, known ? c.chosen : c.stored);
    if (c.saves) {
      EXPECT_EQ(SavedProfile().graphicsLevel, c.chosen);
    }
    EXPECT_EQ(Marks(m.graphicsButtons), c.marks);
  }
}

TEST_F(SettingsScreenTest, TheDrivingControllerRefreshesItsViewDistance) {
  SettingsUIManager& m = Screen();
  m.SetQualitySettings("MID");  // no controller in the garage: nothing to ask
  SceneObject& game = engine_->CreateObject("GAME");
  auto& probe = Attach<ViewDistanceProbe>(game);
  m.gameManager = &game;
  m.SetQualitySettings("LOW");
  m.SetQualitySettings("ULTRA");
  // LOW and ULTRA each count once, so even an unknown name refreshes the view distance; MID came
  // before the controller was set.
  EXPECT_EQ(probe.refreshes, 2);
  // A single error, so the MID call without a controller logged nothing.
  EXPECT_EQ(Errors(), std::vector<std::string>{"settings: no quality level is named \"ULTRA\""});
}

TEST_F(SettingsScreenTest, SteeringSchemesSetTheTwoSwitchesAndAreSaved) {
  SettingsUIManager& m = Screen();
  VehicleSettings* vs = m.vehicleSettings();
  ASSERT_TRUE(vs);
  struct Step {
    int index;
    bool tilt, wheel;
    int stored;
    std::string marks;
  };
  // The steps build on each other with one manager, so their order matters: going from 1 to 0 must
  // clear tilt, and from 2 to 1 must clear the wheel as well as set tilt. Index 7 falls back to
  // scheme 0, and 0 is what gets stored.
  const Step steps[] = {
      {1, true, false, 1, "010"},  {0, false, false, 0, "100"},  // tilt off again
      {2, false, true, 2, "001"},  {1, true, false, 1, "010"},
      {7, false, false, 0, "100"},  // only a damaged profile holds another value
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.index);
    const int saves = data().saveCount();
    m.SetControls(s.index);
    EXPECT_EQ(vs->tiltSteering, s.tilt);
    EXPECT_EQ(vs->steeringWheel, s.wheel);
    EXPECT_EQ(data().control, s.stored);
    // Each call saves exactly once, the one with the out-of-range index included.
    EXPECT_EQ(data().saveCount(), saves + 1);
    EXPECT_EQ(SavedProfile().control, s.stored);
    EXPECT_EQ(Marks(m.controlsButtons), s.marks);
  }
  EXPECT_EQ(VehicleSettings::Instance(*engine_).get(), vs);  // the run's one settings asset
}

TEST_F(SettingsScreenTest, SoundOffSilencesTheListenerButNotTheMusic) {
  SettingsUIManager& m = Screen();
  SceneObject& player = Copy("VX_Assets/UI/GarageMusic");
  auto* music = player.Get<AudioSource>();
  ASSERT_TRUE(music);
  m.musicSources = {music};
  // Called after the list is filled, since it applies the profile's flags to the sources listed
  // there.
  m.SetupMusicSound();
  Frames(2);
  ASSERT_TRUE(music->IsPlaying());
  auto* audio = engine_->system<AudioSystem>();

  m.SoundFlag(false);
  EXPECT_FALSE(data().soundFlag);
  EXPECT_FALSE(SavedProfile().soundFlag);
  EXPECT_EQ(audio->listenerVolume(), 0);
  // The listener is at 0 and the music can still be heard, because its source ignores the
  // listener's volume.
  EXPECT_GT(music->audibleVolume(), 0);
  EXPECT_EQ(Marks(m.soundOnOff), "01");

  m.MusicFlag(false);
  EXPECT_FALSE(SavedProfile().musicFlag);
  // Music is switched by muting its source, not through the listener, so the two settings stay
  // independent.
  EXPECT_TRUE(music->mute);
  EXPECT_EQ(music->audibleVolume(), 0);
  EXPECT_EQ(Marks(m.musicOnOff), "01");

  m.MusicFlag(true);
  m.SoundFlag(true);
  EXPECT_EQ(audio->listenerVolume(), 1);
  EXPECT_FALSE(music->mute);
  EXPECT_EQ(Marks(m.musicOnOff) + Marks(m.soundOnOff), "1010");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SettingsScreenTest, LinkButtonsOpenTheConfiguredPages) {
  // Written before the run starts, so the new engine finds it in its data folder; NewRun()
  // replaces the engine but keeps that folder. The number given for linkTwitter is rejected with
  // one error and the built-in address is used, while linkYoutube replaces its default.
  WriteDataSettings(R"({"linkYoutube": "https://videos.example/channel", "linkTwitter": 5})");
  SettingsUIManager& m = Screen();
  m.PrivacyPolicy();
  m.Facebook();
  m.Instagram();
  m.Youtube();
  m.Twitter();
  EXPECT_EQ(opened_, (std::vector<std::string>{
                         "https://vxdrive.example/privacy-policy",
                         "https://vxdrive.example/facebook", "https://vxdrive.example/instagram",
                         "https://videos.example/channel", "https://vxdrive.example/twitter"}));
  // Stops here if the count is wrong, as the next line reads the first entry.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("\"linkTwitter\" should be a string"), std::string::npos);
}

TEST_F(SettingsScreenTest, AddressesThatAreNotWebPagesAreNotOpened) {
  // An empty address and one with a file scheme are both refused, each with its own error, and
  // neither falls back to the built-in page.
  WriteDataSettings(R"({"linkFacebook": "", "linkInstagram": "file:///etc/passwd"})");
  SettingsUIManager& m = Screen();
  m.Facebook();
  m.Instagram();
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace vx::test
