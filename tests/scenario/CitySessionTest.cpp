// Sessions in the city, played from the garage through the headless runner's script actions on
// the real content: the way in and out, driving, upgrades, the pause screen, the gold advert,
// day and night, and a lost connection.
#include <gmock/gmock.h>

#include <cmath>
#include <map>

#include "CityRun.h"
#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "driving/VX_GameManager.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/RenderSettings.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

class CitySessionTest : public CityRun {
 protected:
  VX_GameManager* Game() {
    SceneObject* o = engine().Find(VX_GameManager::kObjectName);
    return o ? o->Get<VX_GameManager>() : nullptr;
  }
};

TEST_F(CitySessionTest, PlayLeadsIntoTheCityWhoseOverlayLiftsAfterThreeSecondsThenOne) {
  OpenGarage();
  PlayToTheCity();
  EXPECT_EQ(ActiveScene(), "City");
  for (const char* area : {"06-Palm Spring City", "04-Sea Pearl Town", "05-Airport"})
    EXPECT_NE(engine().scenes().Find(area), nullptr) << area;
  // From the last area in to the overlay lifting: the car's spawn and the first drive's wait.
  const double in = When("Scene \"05-Airport\" loaded");
  EXPECT_NEAR(When("City ready") - in, 3, 0.15);
  EXPECT_TRUE(Shown("PlayerCar"));
  EXPECT_TRUE(Shown("GameCanvas/Pause"));
  EXPECT_FALSE(Shown("LoadingVisual"));

  Script(R"(+0 press GameCanvas/Pause
+0.5 press PausePanel/Garage
+0 await 30 Loading Complete
+1 press GarageCanvas/MainScreen/OwnedCar/Play
+0 await 30 City ready
)");
  EXPECT_NEAR(When("City ready", 1) - When("Scene \"05-Airport\" loaded", 1), 1, 0.15)
      << "later drives of the run wait one second";
}

TEST_F(CitySessionTest, TheCarDrivesWithTheKeysAndUpgradesMakeItFaster) {
  OpenGarage();
  // Ten seconds of full throttle from a standstill along the boulevard.
  const std::string run = R"(+0 place Landmarks/Boulevard
+1 probe PlayerCar
+0 key up down
+10 probe PlayerCar
+0 key up up
)";
  PlayToTheCity();
  Script(run);
  auto stock = Probes();
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_NEAR(stock[0].kmh, 0, 0.5) << "placed at rest";
  EXPECT_GT(stock[1].kmh, 120) << "ten seconds of throttle";
  EXPECT_GT(Flat(stock[0].at, stock[1].at), 150);
  EXPECT_NEAR(stock[1].yaw, stock[0].yaw, 2) << "straight along the boulevard";

  // Back in the garage: gold for the turbo and the engine, three levels each.
  Script(R"(+0 press GameCanvas/Pause
+0 press PausePanel/Garage
+0 await 30 Loading Complete
)");
  ASSERT_TRUE(Until([&] { return Built(); }));
  DataFactoryManager::data->gold = 1000000;
  Press("GarageCanvas/MainScreen/OwnedCar/Upgrade");
  for (int i = 0; i < 3; ++i) {
    Press("GarageCanvas/UpgradeScreen/Turbo/Buy");
    Press("GarageCanvas/UpgradeScreen/Engine/Buy");
  }
  EXPECT_EQ((*Saved().cars)[0].turboLevel, 3);
  Press("GarageCanvas/UpgradeScreen/Back");
  PlayToTheCity();
  Script(run);
  auto tuned = Probes();
  ASSERT_EQ(tuned.size(), 4u);
  EXPECT_GT(tuned[3].kmh, stock[1].kmh + 5) << "the same ten seconds, faster";
  const VehicleController& car = *Game()->currentCarController;
  EXPECT_GT(car.maximumSpeed, car.InitialMaximumSpeed() * 1.12f);
}

TEST_F(CitySessionTest, TheCarDrivesItselfAlongTheRoadsToTheApronAndStopsThere) {
  OpenGarage();
  PlayToTheCity();
  Script(R"(+0 probe Landmarks/Apron
+0 probe PlayerCar
+0 drive-to Landmarks/Apron 60
+0 await 240 arrived Landmarks/Apron
+0 probe PlayerCar
+3 probe PlayerCar
)");
  const Probe apron = Probes("Landmarks/Apron").at(0);
  const auto car = Probes();
  ASSERT_EQ(car.size(), 3u);
  EXPECT_GT(Flat(car[0].at, apron.at), 500) << "a drive across the city";
  EXPECT_LE(Flat(car[1].at, apron.at), 6.5f);
  EXPECT_EQ(car[2].kmh, 0) << "held at a stop";
  EXPECT_LE(Flat(car[2].at, apron.at), 10);
  Script("+0 drive-stop\n");
  EXPECT_THAT(test::ErrorLines(engine().log()),
              ::testing::Not(::testing::Contains(::testing::HasSubstr("script line"))));
}

// A player holds a drift on the airport's apron with the keyboard, watching the car: up to
// speed, a turn and a tug of the handbrake bring the tail out, then the steering keys tapped
// against the slide keep it out, on the throttle but for a lift when the tail swings far out.
// The slide is measured from the probes as a player sees it: the angle between where the car
// points and where it goes.
TEST_F(CitySessionTest, ARearDriveCarHoldsADriftOnTheApronOnTheKeyboard) {
  OpenGarage();
  PlayToTheCity();
  ASSERT_EQ(Game()->currentCarController->driveType, DriveType::RearWheels) << "the free car";
  Script(R"(+0 place Landmarks/Apron
+0 probe Landmarks/Apron
+1 key up down
+4 key left down
)");
  const Vec3 apron = Probes("Landmarks/Apron").at(0).at;
  // The tail out to the right of a left turn is a positive slide, in degrees.
  auto slide = [](const Probe& from, const Probe& to) {
    const float travel = std::atan2(to.at.x - from.at.x, to.at.z - from.at.z) * 57.2958f;
    const float turned = WrapDegrees(to.yaw - from.yaw + 180) - 180;
    return WrapDegrees(travel - (from.yaw + turned / 2) + 180) - 180;
  };
  constexpr float kAim = 30, kLook = 0.05f;  // degrees; seconds between looks
  std::map<std::string, bool> down{{"up", true}, {"left", true}};
  auto key = [&](const std::string& name, bool press) {
    if (down[name] == press) return std::string();
    down[name] = press;
    return "+0 key " + name + (press ? " down\n" : " up\n");
  };
  auto look = [&](const std::string& keys) {
    Script(keys + "+0 probe PlayerCar\n+" + std::to_string(kLook) + " probe PlayerCar\n");
    const auto p = Probes();
    return slide(p[p.size() - 2], p.back());
  };
  // The handbrake, until the tail is well out.
  for (float t = 0; t < 1.2f && look(key("space", true)) < kAim / 2; t += kLook) {
  }
  look(key("space", false));
  float now = look(""), last = now;
  int sliding = 0, looks = 0;
  float widest = 0, slowest = 1e9f, farthest = 0;
  for (float t = 0; t < 6; t += kLook) {
    const float want = (now - kAim) / 10 + (now - last) / kLook * 0.02f;
    std::string keys = key("right", want > 0.33f) + key("left", want < -0.33f);
    if (now > kAim + 25) keys += key("up", false);
    if (now < kAim + 10) keys += key("up", true);
    last = now;
    now = look(keys);
    if (t < 1) continue;  // the tail still swinging out
    ++looks;
    const Probe car = Probes().back();
    sliding += now > 10 && now < 70;
    widest = std::max(widest, std::fabs(now));
    slowest = std::min(slowest, car.kmh);
    farthest = std::max(farthest, Flat(car.at, apron));
  }
  EXPECT_GE(sliding, looks * 9 / 10) << "looks of " << looks << " in a slide of 10 to 70 degrees";
  EXPECT_LT(widest, 90) << "degrees: a drift, never a spin";
  EXPECT_GT(slowest, 15) << "km/h: the throttle kept it going forwards";
  EXPECT_LT(farthest, 100) << "metres from the apron's centre: on the apron";
}

TEST_F(CitySessionTest, ThePauseScreenFreezesTheCarAndShowsTheTotals) {
  OpenGarage();
  const int gold = Saved().gold;
  PlayToTheCity();
  // Clicks through the pointer, as a player's finger: the pause button's centre, then the
  // resume button near its left edge.
  Script(R"(+0 key up down
+4 tap-on GameCanvas/Pause
+0 key up up
+0.2 probe PlayerCar
+3 probe PlayerCar
+0 tap-on PausePanel/Resume 0.1 0.5
+1 probe PlayerCar
)");
  auto p = Probes();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(Flat(p[0].at, p[1].at), 0) << "nothing moves while paused";
  EXPECT_GT(Flat(p[1].at, p[2].at), 5) << "it rolls on after the pause";
  Script("+0 press GameCanvas/Pause\n");
  EXPECT_EQ(TextAt("PausePanel/Gold/Amount"), std::to_string(gold));
  EXPECT_EQ(TextAt("PausePanel/Diamond/Amount"), std::to_string(Saved().diamond));
  EXPECT_FALSE(Shown("PausePanel/ExitMission"));
  Script("+0 press PausePanel/Garage\n+0 await 30 Loading Complete\n");
  EXPECT_EQ(ActiveScene(), "Garage");
  EXPECT_EQ(engine().time().timeScale(), 1);
}

TEST_F(CitySessionTest, TheGoldAdvertComesAfterItsRechargeWhileRoamingAndPays250) {
  OpenGarage();
  PlayToTheCity();
  const float recharge = Game()->goldAdRechargeDelay;
  ASSERT_GT(recharge, 0);
  // Ready after a second, but shown only once the recharge has been roamed.
  Play(recharge - Game()->roamingTime - 2);  // roaming counts from the scene start
  EXPECT_FALSE(Shown("GameCanvas/GoldAd"));
  ASSERT_TRUE(Until([&] { return Shown("GameCanvas/GoldAd"); }));
  EXPECT_GE(Game()->roamingTime, recharge);
  const int gold = Saved().gold;
  Script("+0 press GameCanvas/GoldAd\n+0 await 10 Reward popup: ad reward gained 250\n");
  ASSERT_TRUE(Shown("PopupScreen/Close"));
  EXPECT_EQ(TextAt("PopupScreen/Message"), "ad reward gained");
  EXPECT_EQ(TextAt("PopupScreen/GoldAmount/Amount"), "250");
  EXPECT_EQ(Saved().gold, gold + 250);
  Script("+0 press PopupScreen/Close\n+2 probe PlayerCar\n");
  EXPECT_FALSE(Shown("PopupScreen"));
  EXPECT_TRUE(Game()->currentCarController->engineRunning);
  Play(recharge / 2);
  EXPECT_FALSE(Shown("GameCanvas/GoldAd")) << "recharging again";
}

TEST_F(CitySessionTest, DayAndNightSwitchTheLights) {
  OpenGarage();
  PlayToTheCity();
  VX_GameManager& g = *Game();
  std::size_t lamps = 0;
  for (const auto& group : g.cityLights) lamps += group.lightInstances.size();
  EXPECT_GT(lamps, 100u) << "the city's street lights";
  const Color daySky = RenderSettings::Of(engine()).ambient().sky;
  Script("+0 press GameCanvas/DayNight\n");
  EXPECT_EQ(g.dayNightAmount, 1);
  EXPECT_TRUE(g.nightCarSun->enabled());
  for (const auto& group : g.cityLights)
    for (SceneObject* lamp : group.lightInstances) EXPECT_TRUE(lamp->IsShown());
  EXPECT_NE(RenderSettings::Of(engine()).ambient().sky, daySky);
  Script("+0 press GameCanvas/DayNight\n");
  EXPECT_EQ(g.dayNightAmount, 0);
  EXPECT_FALSE(g.nightCarSun->enabled());
  for (const auto& group : g.cityLights)
    for (SceneObject* lamp : group.lightInstances) EXPECT_FALSE(lamp->IsShown());
  EXPECT_EQ(RenderSettings::Of(engine()).ambient().sky, daySky);
}

TEST_F(CitySessionTest, AFailedTimeRequestFreezesTheCityUntilARetryGetsAnAnswer) {
  OpenGarage();
  PlayToTheCity();
  server_->SetFault(TimeAnswerFault::ServerError);
  // The next periodic check fails: the game stands still under the no-connection screen.
  ASSERT_TRUE(Until([&] { return Shown("InternetScreen"); }));
  EXPECT_EQ(engine().time().timeScale(), 0);
  Script("+0 probe PlayerCar\n+0 key up down\n+2 probe PlayerCar\n+0 key up up\n");
  auto p = Probes();
  EXPECT_EQ(Flat(p[0].at, p[1].at), 0);
  server_->SetFault(TimeAnswerFault::None);
  Script("+0 press InternetScreen/Retry\n+0 await 10 Main Time Called\n");
  EXPECT_EQ(engine().time().timeScale(), 1);
  Play(0.9);
  EXPECT_TRUE(Shown("InternetScreen")) << "it goes a second after the answer";
  Play(0.2);
  EXPECT_FALSE(Shown("InternetScreen"));
}

}  // namespace
}  // namespace vx::test
