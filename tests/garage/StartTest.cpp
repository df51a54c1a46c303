// The garage's scene start and its screens: the start's order and log lines, what it sets up
// for the rest of the visit, the screen switching table and the vehicle package's input switch.
#include <gmock/gmock.h>

#include "GarageFixture.h"
#include "customisation/CameraController.h"
#include "engine/app/QualitySettings.h"
#include "engine/audio/AudioSystem.h"
#include "platform/vehicle/VehicleSettings.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StartTest : public GarageFixture {
 protected:
  int Line(const char* text) const { return engine_->log().Find(text); }
  bool Orbit() { return Menu()->cameraControl->operatePermit; }
  int View() { return Menu()->cameraControl->anim->GetInteger("State"); }
};

TEST_F(StartTest, AFirstEntryLogsItsStepsInOrderAndReportsNoErrors) {
  OpenGarage();
  const int loading = Line("Loading..."), complete = Line("Loading Complete"),
            loaded = Line("Data Loaded"), cars = Line("New Car Detected!"),
            crates = Line("New Crate Bust Mission Detected!");
  // Only the first position needs a check against zero: each later one must be greater than the
  // one before, so a missing line, reported as a negative position, breaks the chain.
  ASSERT_GE(loading, 0);
  EXPECT_LT(loading, complete);
  EXPECT_LT(complete, loaded);
  EXPECT_LT(loaded, cars);
  EXPECT_LT(cars, crates);
  EXPECT_EQ(engine_->log().Count("New Speed Camera Mission Set!"), 5);
  EXPECT_EQ(data().cars.size(), Catalogue().cars.size());
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(StartTest, TheGarageShowsItsMainScreenAloneWithTheOrbitOn) {
  auto& m = OpenGarage();
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen"));
  for (SceneObject* s : {m.settingsScreen, m.popupScreen, m.dailyRewardPopUpPanel, m.internetScreen,
                         m.upgradeScreen, m.customizeScreen})
    EXPECT_FALSE(s->IsShown()) << s->name();
  for (SceneObject* p : m.panels) EXPECT_FALSE(p->IsShown()) << p->name();
  EXPECT_TRUE(Orbit());
  EXPECT_FALSE(m.dark->GetBool("Block"));
  EXPECT_FALSE(Shown("GarageCanvas/MainScreen/CarEdit"));
}

TEST_F(StartTest, AGarageEnteredFromAPausedCityRunsAtFullSpeedWithSound) {
  // The empty edit still boots the engine and writes a profile. The engine must exist before its
  // time scale and listener are changed, and OpenGarage then keeps it.
  Profile([](DataFactoryManager&) {});
  engine_->SetTimeScale(0);
  engine_->system<AudioSystem>()->SetListenerPaused(true);
  OpenGarage();
  // Time scale and listener pause belong to the engine and not to a scene, so they would last into
  // the garage if its start did not reset them.
  EXPECT_EQ(engine_->time().timeScale(), 1);
  EXPECT_FALSE(engine_->system<AudioSystem>()->listenerPaused());
}

TEST_F(StartTest, TheStoredQualityIsAppliedOnlyWhenItDiffers) {
  struct Case {
    const char* stored;
    bool applied;
  } cases[] = {{"LOW", true}, {"HIGH", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Boot();
    Profile([&](DataFactoryManager& d) { d.graphicsLevel = c.stored; });
    auto& q = QualitySettings::Of(*engine_);
    ASSERT_EQ(q.currentName(), "HIGH");
    // The revision tells whether a level was applied at all. For HIGH the name alone would prove
    // nothing, as it is the same before and after.
    const auto revision = q.revision();
    OpenGarage();
    EXPECT_EQ(q.currentName(), c.stored);
    EXPECT_EQ(q.revision() != revision, c.applied);
    EXPECT_EQ(Saved().graphicsLevel, c.stored);
  }
}

TEST_F(StartTest, DeveloperSwitchesShowTheEditButtonAndReportKeyboardControls) {
  Boot();
  // Both switches are set between Boot and OpenGarage: Boot makes the state anew, and the garage
  // reads them as it starts.
  world().carEditMode = true;
  VehicleSettings::Instance(*engine_)->controllerType = ControllerType::Keyboard;
  OpenGarage();
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen/CarEdit"));
  EXPECT_THAT(Errors(), ElementsAre("Mobile Controls Disabled", "Car Edit Mode Enabled!"));
}

TEST_F(StartTest, ScreensSwitchAndOverlaysHoldTheOrbit) {
  // The OwnedCar buttons are shown only for a car the player owns, so the Upgrade press below
  // relies on car 0 being one.
  Profile([](DataFactoryManager& d) { d.selectedCarIndex = 0; });
  auto& m = OpenGarage();

  Press("GarageCanvas/MainScreen/Settings");
  EXPECT_TRUE(m.settingsScreen->IsShown());
  EXPECT_FALSE(Orbit());
  m.CloseSettingsScreen();
  EXPECT_FALSE(m.settingsScreen->IsShown());
  EXPECT_TRUE(Orbit());

  Press("GarageCanvas/MainScreen/OwnedCar/Upgrade");
  EXPECT_TRUE(Shown("GarageCanvas/UpgradeScreen"));
  // Moves the camera off view 0 first, so that the check after Back shows a real return and not a
  // view that had stayed put.
  m.cameraControl->ViewPosition(3);
  Press("GarageCanvas/UpgradeScreen/Back");
  EXPECT_FALSE(Shown("GarageCanvas/UpgradeScreen"));
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen"));
  EXPECT_EQ(View(), 0);

  m.NoInternetConnection();
  EXPECT_TRUE(m.internetScreen->IsShown());
  EXPECT_FALSE(Orbit());
  m.InternetConnectionSuccess();
  EXPECT_TRUE(Orbit());
  // The orbit comes back at once, but the screen stays for a second after the good answer: still
  // up at 0.9 s, gone by 1.1 s.
  Seconds(0.9);
  EXPECT_TRUE(m.internetScreen->IsShown());
  Seconds(0.2);
  EXPECT_FALSE(m.internetScreen->IsShown());
}

TEST_F(StartTest, ToggleControllerFlipsKeyboardAndMobileAndLeavesCustomAlone) {
  auto& m = OpenGarage();
  VehicleSettings& vs = *VehicleSettings::Instance(*engine_);
  ASSERT_EQ(vs.controllerType, ControllerType::Mobile);
  m.ToggleController();
  EXPECT_EQ(vs.controllerType, ControllerType::Keyboard);
  m.ToggleController();
  EXPECT_EQ(vs.controllerType, ControllerType::Mobile);
  // Two toggles leave a single line, so just one of the two directions logs it.
  EXPECT_EQ(engine_->log().Count("Pressing"), 1);
  vs.controllerType = ControllerType::Custom;
  m.ToggleController();
  EXPECT_EQ(vs.controllerType, ControllerType::Custom);
  EXPECT_EQ(data().control, 0);  // the settings screen's steering is another matter
}

TEST_F(StartTest, MoneyPlusAddsTenThousandGoldAndSaves) {
  Profile([](DataFactoryManager& d) { d.gold = 5; });
  auto& m = OpenGarage();
  m.MoneyPlus();
  EXPECT_EQ(data().gold, 10005);
  // Read from the file as well, since the total in memory would be right even without a save.
  EXPECT_EQ(Saved().gold, 10005);
}

}  // namespace
}  // namespace vx::test
