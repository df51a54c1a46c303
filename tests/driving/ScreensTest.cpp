// The driving HUD's screens through its buttons: pause with the totals as plain integers and the
// way back to the garage, the settings screen and the view distance, the no-connection screen
// and the gold advert with its reward popup.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

using ::testing::IsEmpty;

class ScreensTest : public CityFixture {
 protected:
  // The city with its overlay lifted.
  VX_GameManager& Ready() {
    VX_GameManager& g = OpenCity();
    FramesUntil([&] { return g.cityReady(); });
    EXPECT_TRUE(g.cityReady());
    return g;
  }
  float TimeScale() const { return engine_->time().timeScale(); }
  bool AudioPaused() const { return engine_->system<AudioSystem>()->listenerPaused(); }
};

TEST_F(ScreensTest, PauseFreezesTheGameAndShowsTheTotalsAsPlainIntegers) {
  Boot();
  data().gold = 1234567;
  data().diamond = 0;
  VX_GameManager& g = Ready();
  Press("GameCanvas/Pause");
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(AudioPaused());
  EXPECT_FALSE(Shown("GameCanvas"));
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(TextOf(g.goldText), "1234567");
  EXPECT_EQ(TextOf(g.daimondText), "0");
  EXPECT_FALSE(Shown("PausePanel/ExitMission")) << "no mission runs";

  // Nothing moves while paused: the car, the timers.
  const Vec3 at = g.currentCar->transform().position();
  const float played = g.playTime;
  Seconds(2);
  EXPECT_EQ(g.currentCar->transform().position(), at);
  EXPECT_EQ(g.playTime, played);

  Press("PausePanel/Resume");
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(AudioPaused());
  EXPECT_TRUE(Shown("GameCanvas"));
  EXPECT_FALSE(Shown("PausePanel"));

  // The exit button is there only while a mission runs, not during its countdown.
  g.countDownOnProgress = true;
  Press("GameCanvas/Pause");
  EXPECT_FALSE(Shown("PausePanel/ExitMission"));
  Press("PausePanel/Resume");
  g.countDownOnProgress = false;
  g.missionOnProgress = true;
  Press("GameCanvas/Pause");
  EXPECT_TRUE(Shown("PausePanel/ExitMission"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ScreensTest, TheGarageButtonRestoresTheTimeAndLeavesThroughTheLoadingScreen) {
  Ready();
  Press("GameCanvas/Pause");
  Press("PausePanel/Garage");
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(AudioPaused()) << "the garage lets the audio go when it starts";
  FramesUntil([&] { return engine_->scenes().active()->name() == "Garage"; }, 20);
  EXPECT_EQ(engine_->scenes().active()->name(), "Garage");
  Frames(2);
  EXPECT_FALSE(AudioPaused());
}

TEST_F(ScreensTest, TheSettingsScreenOpensFromThePauseScreenAndSetsTheViewDistance) {
  VX_GameManager& g = Ready();
  ASSERT_NE(g.mainCam, nullptr);
  EXPECT_EQ(g.mainCam, engine_->Find("CarCamera/Pivot/MainCamera")->Get<Camera>());
  EXPECT_EQ(g.mainCam->farClip, 450) << "the profile starts at HIGH";
  Press("GameCanvas/Pause");
  Press("PausePanel/Settings");
  EXPECT_TRUE(Shown("SettingsOverlay"));
  EXPECT_FALSE(Shown("PausePanel"));
  struct Case {
    const char* button;
    float farClip;
  } cases[] = {{"GraphicsMid", 300}, {"GraphicsLow", 200}, {"GraphicsHigh", 450}};
  for (const Case& c : cases) {
    Press(std::string("SettingsOverlay/Panel/") + c.button);
    EXPECT_EQ(g.mainCam->farClip, c.farClip) << c.button;
  }
  // A level of no known name leaves the distance as it is.
  data().graphicsLevel = "ULTRA";
  g.RefreshCameraView();
  EXPECT_EQ(g.mainCam->farClip, 450);

  Press("SettingsOverlay/Panel/SettingsCloseButton");
  EXPECT_FALSE(Shown("SettingsOverlay"));
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(TimeScale(), 0) << "still paused";
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ScreensTest, ALostConnectionFreezesTheGameUntilAnAnswerComes) {
  VX_GameManager& g = Ready();
  g.NoInternetConnection();
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(Shown("InternetScreen"));
  EXPECT_TRUE(Shown("InternetScreen/Retry"));
  g.InternetConnectionSuccess();
  EXPECT_EQ(TimeScale(), 1);
  Seconds(0.9);
  EXPECT_TRUE(Shown("InternetScreen")) << "it stays a second";
  Seconds(0.2);
  EXPECT_FALSE(Shown("InternetScreen"));
}

// The pause screen and the no-connection screen each hold the game: lifting one leaves the
// game frozen while the other is up.
TEST_F(ScreensTest, AnAnswerDuringThePauseKeepsTheGamePausedAndResumingKeepsALostConnection) {
  VX_GameManager& g = Ready();
  Press("GameCanvas/Pause");
  g.NoInternetConnection();
  g.InternetConnectionSuccess();
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(Shown("PausePanel"));
  Press("PausePanel/Resume");
  EXPECT_EQ(TimeScale(), 1);

  g.NoInternetConnection();
  g.Pause();
  g.Resume();
  EXPECT_EQ(TimeScale(), 0) << "the connection is still lost";
  g.InternetConnectionSuccess();
  EXPECT_EQ(TimeScale(), 1);
}

class GoldAdvertTest : public ScreensTest {
 protected:
  GoldAdvertTest() {
    std::ofstream(dir_ / "data" / "settings.json")
        << R"({"advertReadySeconds": 1, "advertSeconds": 1, "advertResult": "Finished"})";
    WriteCity([](Json& game) { game["goldAdRechargeDelay"] = 10; });
  }
};

TEST_F(GoldAdvertTest, TheButtonShowsAfterItsRechargeWhileRoamingAndPaysIntoThePopup) {
  Boot();
  data().gold = 1000;
  data().diamond = 2000;
  VX_GameManager& g = Ready();
  // Ready after a second, but not before ten seconds of roaming.
  EXPECT_FALSE(Shown("GameCanvas/GoldAd"));
  FramesUntil([&] { return Shown("GameCanvas/GoldAd"); }, 20);
  EXPECT_NEAR(g.roamingTime, 10, 2 * kDt);
  // Never during a countdown or a mission, and roaming time stands still meanwhile.
  g.countDownOnProgress = true;
  Frames(1);
  EXPECT_FALSE(Shown("GameCanvas/GoldAd"));
  const float roamed = g.roamingTime;
  g.countDownOnProgress = false;
  g.missionOnProgress = true;
  Frames(1);
  EXPECT_FALSE(Shown("GameCanvas/GoldAd"));
  EXPECT_EQ(g.roamingTime, roamed);
  g.missionOnProgress = false;
  Frames(1);
  ASSERT_TRUE(Shown("GameCanvas/GoldAd"));

  Press("GameCanvas/GoldAd");
  EXPECT_FALSE(Shown("GameCanvas/GoldAd"));
  EXPECT_NEAR(g.nextGoldAdTime, g.roamingTime + 10, 2 * kDt);
  // The advert plays itself to the end; the popup opens on the old totals, engine off.
  FramesUntil([&] { return Shown("PopupScreen"); });
  ASSERT_TRUE(Shown("PopupScreen"));
  EXPECT_EQ(TextOf(g.popupMessageText), "ad reward gained");
  EXPECT_TRUE(g.popupGoldAmountImage->object().IsShown());
  EXPECT_FALSE(g.popupDiamondAmountImage->object().IsShown());
  EXPECT_EQ(TextOf(g.popupGoldAmountImage->object().child(0)->Get<Text>()), "250");
  EXPECT_EQ(TextOf(g.popupGoldText), "1 000");
  EXPECT_EQ(TextOf(g.popupDaimondText), "2 000");
  EXPECT_FALSE(g.currentCarController->engineRunning);
  EXPECT_FALSE(Shown("GameCanvas"));
  EXPECT_EQ(data().gold, 1250);

  Press("PopupScreen/Close");
  EXPECT_TRUE(g.currentCarController->engineRunning);
  EXPECT_TRUE(Shown("GameCanvas"));
  EXPECT_EQ(TextOf(g.popupGoldText), "1 250");
  EXPECT_TRUE(g.cash->IsPlaying());
  Seconds(1.1);
  EXPECT_FALSE(Shown("PopupScreen"));
  // Recharging again: hidden for ten more seconds of roaming.
  Seconds(5);
  EXPECT_FALSE(Shown("GameCanvas/GoldAd"));
  FramesUntil([&] { return Shown("GameCanvas/GoldAd"); }, 20);
  EXPECT_TRUE(Shown("GameCanvas/GoldAd"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ScreensTest, ThePopupWritesAZeroTotalAsNothing) {
  Boot();
  data().gold = 0;
  data().diamond = 0;
  VX_GameManager& g = Ready();
  g.GoldRewardGained("ad reward gained", 250);
  EXPECT_EQ(TextOf(g.popupGoldText), "");
  EXPECT_EQ(TextOf(g.popupDaimondText), "");
}

}  // namespace
}  // namespace vx::test
