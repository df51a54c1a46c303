// The shipped settings screen template wired to a garage controller object: its buttons reach
// the SettingsUIManager there, its highlights follow the profile, and it closes through the
// controller.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "engine/app/QualitySettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "platform/vehicle/VehicleSettings.h"
#include "settings/ButtonSound.h"
#include "settings/SettingsOverlay.h"
#include "settings/SettingsUIManager.h"

namespace vx::test {
namespace {

// Stands in for the garage controller's screen operations.
struct ScreenProbe : Component {
  // Must be set before CloseSettingsScreen() runs, which uses it unchecked; SetUp() does so once
  // the overlay is copied.
  SceneObject* screen = nullptr;
  int closes = 0;
  void CloseSettingsScreen() {
    ++closes;
    screen->Hide();
  }
  template <class B>
  static void Describe(B& t) {
    // The operation is called by this string, so it has to match the name the screen's close
    // button asks for.
    t.op("CloseSettingsScreen", &ScreenProbe::CloseSettingsScreen);
  }
};

class OverlayTest : public SettingsTest {
 protected:
  // Builds the controller object first and the overlay second, then steps a frame so that the two
  // are connected before a test reads them. The manager gets no button lists here; whatever it
  // holds later came from the overlay.
  void SetUp() override {
    NewRun([](DataFactoryManager& d) {
      d.graphicsLevel = "HIGH";
      d.control = 0;
    });
    engine_->types().AddComponent<ScreenProbe>("ScreenProbe");
    Copy("VX_Assets/UI/ButtonSoundPlayers");
    // The overlay looks for its manager on an object of exactly this name, as the error text in
    // the last test shows.
    SceneObject& menu = engine_->CreateObject("VX_MainMenu");
    manager_ = &Attach<SettingsUIManager>(menu);
    probe_ = &Attach<ScreenProbe>(menu);
    overlay_ = &Copy("VX_Assets/UI/SettingsOverlay");
    probe_->screen = overlay_;
    Frames();
  }
  // A missing button ends only this helper, not the calling test, which runs on with the failure
  // recorded.
  void Press(const std::string& button) {
    SceneObject* b = overlay_->FindChild("Panel/" + button);
    ASSERT_TRUE(b) << button;
    b->Get<Button>()->Press();
  }
  float Scale(const std::string& button) {
    return overlay_->FindChild("Panel/" + button)->transform().localScale().x;
  }

  SettingsUIManager* manager_ = nullptr;
  ScreenProbe* probe_ = nullptr;
  SceneObject* overlay_ = nullptr;
};

TEST_F(OverlayTest, TheScreenHandsItsButtonsToTheControllersManager) {
  EXPECT_EQ(manager_->graphicsButtons.size(), 3u);
  EXPECT_EQ(manager_->controlsButtons.size(), 3u);
  EXPECT_EQ(manager_->musicOnOff.size(), 2u);
  EXPECT_EQ(manager_->soundOnOff.size(), 2u);
  // The graphics and steering marks follow the profile from SetUp(), HIGH and control 0; music and
  // sound are left at the store's defaults, which are on.
  EXPECT_FLOAT_EQ(Scale("GraphicsHigh"), 1.15f);
  EXPECT_FLOAT_EQ(Scale("GraphicsLow"), 1);
  EXPECT_FLOAT_EQ(Scale("SteeringButtons"), 1.15f);
  EXPECT_FLOAT_EQ(Scale("MusicOn"), 1.15f);
  EXPECT_FLOAT_EQ(Scale("SoundOff"), 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(OverlayTest, EveryButtonReachesTheSettings) {
  Press("GraphicsLow");
  EXPECT_EQ(QualitySettings::Of(*engine_).currentName(), "LOW");
  // Reads the profile back from disk, so this checks the write and not just the value in memory.
  EXPECT_EQ(SavedProfile().graphicsLevel, "LOW");
  EXPECT_FLOAT_EQ(Scale("GraphicsLow"), 1.15f);
  EXPECT_FLOAT_EQ(Scale("GraphicsHigh"), 1);

  Press("SteeringWheel");
  EXPECT_TRUE(VehicleSettings::Instance(*engine_)->steeringWheel);
  EXPECT_EQ(SavedProfile().control, 2);

  Press("MusicOff");
  Press("SoundOff");
  EXPECT_FALSE(data().musicFlag);
  EXPECT_FALSE(data().soundFlag);
  EXPECT_EQ(engine_->system<AudioSystem>()->listenerVolume(), 0);
  EXPECT_FLOAT_EQ(Scale("SoundOff"), 1.15f);

  for (const char* b : {"PrivacyPolicyButton", "FacebookButton", "InstagramButton", "YoutubeButton",
                        "TwitterButton"})
    Press(b);
  // Only the number of launches is checked here; the addresses are compared in the manager's own
  // tests.
  EXPECT_EQ(opened_.size(), 5u);

  Press("SettingsCloseButton");
  EXPECT_EQ(probe_->closes, 1);
  EXPECT_FALSE(overlay_->shownSelf());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(OverlayTest, ClicksUseTheSharedPlayerAndStaySilentWithSoundOff) {
  auto* shared = engine_->Find("ButtonSound_1")->Get<AudioSource>();
  Press("MusicOff");
  EXPECT_EQ(shared->starts(), 1u);
  Press("SoundOff");  // the setting changes before the click's turn comes
  Press("MusicOn");
  // Still the one start from MusicOff: neither SoundOff nor the press after it added a click.
  EXPECT_EQ(shared->starts(), 1u);
}

TEST_F(OverlayTest, WithoutAControllerTheScreenSaysSoAndHidesItselfOnClose) {
  // Takes the manager and the probe along with their object, so manager_ and probe_ must not be
  // used after this.
  engine_->Destroy(&probe_->object());
  Frames();
  // Drops earlier messages, so that exactly one error for each of the two presses below is left to
  // count.
  engine_->log().Clear();
  Press("GraphicsMid");
  Press("SettingsCloseButton");
  EXPECT_FALSE(overlay_->shownSelf());
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0],
            "settings screen \"SettingsOverlay\": no SettingsUIManager on \"VX_MainMenu\"");
  // With no manager to pass the choice on to, MID is never applied.
  EXPECT_EQ(QualitySettings::Of(*engine_).currentName(), "HIGH");
}

}  // namespace
}  // namespace vx::test
