// The garage's overlays (settings screen, reward popup, daily-bonus popup, no-connection screen)
// against what lies beneath them: the camera's way back to the general view must not give the
// orbit back behind one, and Escape must answer the top-most overlay only.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "GarageFixture.h"
#include "customisation/CameraController.h"
#include "engine/input/Input.h"

namespace vx::test {
namespace {

const std::string kMain = "GarageCanvas/MainScreen";
const std::string kHub = "GarageCanvas/CustomizeScreen";
const std::string kUpgrade = "GarageCanvas/UpgradeScreen";
const std::string kRim = "GarageCanvas/RimScreen";
const std::string kPaint = "GarageCanvas/PaintScreen";
const std::string kCustomize = "GarageCanvas/MainScreen/OwnedCar/Customize";

enum class Overlay { Settings, Popup, DailyBonus, NoConnection };
constexpr Overlay kOverlays[] = {Overlay::Settings, Overlay::Popup, Overlay::DailyBonus,
                                 Overlay::NoConnection};

const char* Name(Overlay o) {
  switch (o) {
    case Overlay::Settings:
      return "settings";
    case Overlay::Popup:
      return "reward popup";
    case Overlay::DailyBonus:
      return "daily bonus";
    case Overlay::NoConnection:
      return "no connection";
  }
  return "?";
}

void PrintTo(Overlay o, std::ostream* os) { *os << Name(o); }

class GarageOverlayTest : public GarageFixture {
 protected:
  VX_MainMenuManager& Open() {
    Boot();
    world().internetCheckDelay = 1e6f;  // no poll comes to open or close anything by itself
    Profile([](DataFactoryManager& d) {
      d.cars[static_cast<std::size_t>(d.selectedCarIndex)].unlocked = true;
      d.dayAttended = 3;
    });
    return OpenGarage();
  }
  void OpenOverlay(Overlay o) {
    VX_MainMenuManager& m = *Menu();
    switch (o) {
      case Overlay::Settings:
        m.OpenSettingsScreen();
        break;
      case Overlay::Popup:
        m.DiamondRewardGained(1);
        break;
      case Overlay::DailyBonus:
        world().dailyBonusAvailable = true;
        break;
      case Overlay::NoConnection:
        m.NoInternetConnection();
        break;
    }
    Frames(1);
  }
  void CloseOverlay(Overlay o) {
    VX_MainMenuManager& m = *Menu();
    switch (o) {
      case Overlay::Settings:
        m.CloseSettingsScreen();
        break;
      case Overlay::Popup:
      case Overlay::DailyBonus:
        m.ClosePopUpPanel();
        break;
      case Overlay::NoConnection:
        m.InternetConnectionSuccess();
        break;
    }
    Frames(1);
  }
  bool IsOpen(Overlay o) const {
    switch (o) {
      case Overlay::Settings:
        return Shown("SettingsOverlay");
      case Overlay::Popup:
        return Shown("GarageCanvas/Popup");
      case Overlay::DailyBonus:
        return Shown("GarageCanvas/Popup/DailyReward");
      case Overlay::NoConnection:
        return Shown("InternetScreen");
    }
    return false;
  }
  std::vector<Overlay> OpenOverlays() const {
    std::vector<Overlay> open;
    for (Overlay o : kOverlays)
      // The daily bonus is the popup with its panel: it counts as itself alone.
      if (IsOpen(o) && !(o == Overlay::Popup && IsOpen(Overlay::DailyBonus))) open.push_back(o);
    return open;
  }
  CameraController& Camera() { return *Menu()->cameraControl; }
  int View() { return Camera().anim->GetInteger(CameraController::kStateParameter); }
  void PressEscape() {
    Input::Of(*engine_).KeyDown("escape");
    Frames(1);
    Input::Of(*engine_).KeyUp("escape");
    Frames(1);
  }
};

// A mended fault: returning to the general view switched the orbit on whatever lay over the
// garage. It is now held by the same test as the overlays' own closing; the rest of the return
// (view 0, the animator let go a second later) is unchanged.
TEST_F(GarageOverlayTest, BackToTheGeneralViewBehindAnOverlayLeavesTheOrbitOffUntilItCloses) {
  Open();
  Press(kCustomize);
  for (Overlay o : kOverlays) {
    SCOPED_TRACE(Name(o));
    Press(kHub + "/Wheels");
    ASSERT_TRUE(Shown(kRim));
    ASSERT_EQ(View(), 5);
    OpenOverlay(o);
    ASSERT_TRUE(IsOpen(o));

    Press(kRim + "/Back");  // as a script presses it, beneath the overlay
    EXPECT_TRUE(Shown(kHub));
    EXPECT_EQ(View(), 0);
    EXPECT_FALSE(Camera().operatePermit);
    Seconds(1.1);
    EXPECT_FALSE(Camera().anim->enabled()) << "view 0 lets the animator go after a second";
    Camera().ViewPosition(0);
    EXPECT_FALSE(Camera().operatePermit);

    CloseOverlay(o);
    EXPECT_TRUE(Camera().operatePermit);
    Seconds(1.1);  // the no-connection screen goes a second after the good answer
    EXPECT_THAT(OpenOverlays(), ::testing::IsEmpty());
  }
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

struct EscapeCase {
  const char* what;
  std::vector<std::string> route;  // buttons pressed from the main screen
  std::string screen;              // where the route ends, beneath the overlays
  std::vector<Overlay> open;       // opened in this order
  // The overlays still open after each Escape; when the last list is empty, one more Escape
  // acts on the screen again.
  std::vector<std::vector<Overlay>> after;
};

std::vector<EscapeCase> EscapeCases() {
  using O = Overlay;
  return {
      {"settings over the main screen", {}, kMain, {O::Settings}, {{}}},
      {"reward popup over the wheel screen",
       {kCustomize, kHub + "/Wheels"},
       kRim,
       {O::Popup},
       {{}}},
      {"daily bonus over the upgrade screen",
       {"GarageCanvas/MainScreen/OwnedCar/Upgrade"},
       kUpgrade,
       {O::DailyBonus},
       {{}}},
      {"no connection over the customise menu",
       {kCustomize},
       kHub,
       {O::NoConnection},
       {{O::NoConnection}, {O::NoConnection}}},
      // The settings screen draws over the popup, the no-connection screen over both.
      {"settings opened before the daily bonus came, over the paint menu",
       {kCustomize, kHub + "/Paint"},
       kPaint,
       {O::DailyBonus, O::Settings},
       {{O::DailyBonus}, {}}},
      {"no connection over the settings screen",
       {},
       kMain,
       {O::Settings, O::NoConnection},
       {{O::Settings, O::NoConnection}}},
  };
}

// A mended fault: Escape went to the screen beneath an open settings screen or popup (its own
// key binding), leaving the overlay up over another screen.
TEST_F(GarageOverlayTest, EscapeClosesTheTopMostOverlayOnlyAndNothingBeneathIt) {
  for (const EscapeCase& c : EscapeCases()) {
    SCOPED_TRACE(c.what);
    Open();
    for (const auto& button : c.route) Press(button);
    ASSERT_TRUE(Shown(c.screen));
    for (Overlay o : c.open) OpenOverlay(o);
    ASSERT_THAT(OpenOverlays(), ::testing::UnorderedElementsAreArray(c.open));

    for (std::size_t i = 0; i < c.after.size(); ++i) {
      SCOPED_TRACE("Escape " + std::to_string(i + 1));
      PressEscape();
      EXPECT_THAT(OpenOverlays(), ::testing::UnorderedElementsAreArray(c.after[i]));
      EXPECT_TRUE(Shown(c.screen));
    }
    if (c.after.back().empty() && c.screen == kMain) {
      EXPECT_TRUE(Camera().operatePermit);
    } else if (c.after.back().empty()) {
      PressEscape();
      EXPECT_FALSE(Shown(c.screen)) << "with the overlays gone Escape goes back again";
    }
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
  }
}

}  // namespace
}  // namespace vx::test
