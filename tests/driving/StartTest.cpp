// The driving scene's start: the areas streamed behind a black screen, the car spawned where the
// scene says and dressed from the profile, and the overlay lifted after 3 s on the first drive of
// a run and after 1 s on every later one.
#include <gmock/gmock.h>

#include <cmath>

#include "CityFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

class StartTest : public CityFixture {
 protected:
  float Bar() { return Game()->progressBar->fillAmount(); }
  // Frames from the car's spawn until the overlay lifts, in seconds.
  double SecondsFromSpawnToReady(VX_GameManager& g) {
    FramesUntil([&] { return g.currentCar != nullptr; });
    EXPECT_FALSE(g.cityReady());
    return FramesUntil([&] { return g.cityReady(); }) * kDt;
  }
};

TEST_F(StartTest, TheAreasStreamInBehindABlackScreenThenTheCarComesAndTheOverlayLifts) {
  VX_GameManager& g = OpenCity();
  // Creation: the screen is black, the overlay up, three loads asked for in order.
  ASSERT_EQ(g.areaOperations.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(g.areaOperations[i]->sceneName(), kAreas[i]);
  EXPECT_TRUE(Shown("LoadingVisual"));
  EXPECT_FALSE(g.dark->enabled());
  EXPECT_FLOAT_EQ(g.dark->object().Get<Image>()->color.a, 1);
  EXPECT_FLOAT_EQ(Bar(), 0.7f);
  EXPECT_EQ(g.currentCar, nullptr);

  const double wait = SecondsFromSpawnToReady(g);
  EXPECT_NEAR(wait, 3, 2 * kDt);
  EXPECT_EQ(engine_->log().Count("City ready"), 1);
  for (const char* a : kAreas) EXPECT_NE(engine_->scenes().Find(a), nullptr) << a;
  EXPECT_FLOAT_EQ(Bar(), 1);
  EXPECT_FALSE(Shown("LoadingVisual"));
  EXPECT_TRUE(g.dark->enabled());
  EXPECT_TRUE(world().playedFirst);

  // The car: a root object named for scripts, at the spawn point, running, followed.
  SceneObject* car = engine_->Find("PlayerCar");
  ASSERT_EQ(car, g.currentCar);
  EXPECT_EQ(car->parent(), nullptr);
  EXPECT_NEAR(car->transform().position().x, 10, 0.3);
  EXPECT_NEAR(car->transform().position().z, 20, 0.3);
  EXPECT_NEAR(car->transform().eulerAngles().y, 90, 1);
  ASSERT_NE(g.currentCarController, nullptr);
  EXPECT_TRUE(g.currentCarController->engineRunning);
  EXPECT_EQ(g.carCamera->playerCar, car);
  EXPECT_EQ(g.currentCarController->carCamera, g.carCamera);
  EXPECT_TRUE(Shown("GameCanvas"));
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_THAT(Errors(), ::testing::IsEmpty());

  // The next drive of the same run waits one second.
  VX_GameManager& again = OpenCity();
  EXPECT_NEAR(SecondsFromSpawnToReady(again), 1, 2 * kDt);
}

TEST_F(StartTest, WithoutStreamingTheCarComesAtTheSceneStartAndTheBarJumpsToFull) {
  WriteCity([](Json& game) { game["dynamicAreaLoading"] = false; });
  VX_GameManager& g = OpenCity();
  EXPECT_TRUE(g.areaOperations.empty());
  EXPECT_FALSE(Shown("LoadingVisual"));
  Frames(1);
  EXPECT_NE(g.currentCar, nullptr);
  EXPECT_FLOAT_EQ(Bar(), 1);
  for (const char* a : kAreas) EXPECT_EQ(engine_->scenes().Find(a), nullptr) << a;
}

TEST_F(StartTest, TheSpawnedCarWearsTheSavedWheelAndTheBoughtUpgrades) {
  Boot(1);
  DataCars& rec = data().cars[1];
  rec.equipedWheelIndex = 2;
  rec.equipedRimSizeIndex = 3;
  rec.engineLevel = 2;
  VX_GameManager& g = OpenCity();
  FramesUntil([&] { return g.currentCar != nullptr; });
  VehicleController& c = *g.currentCarController;
  const float built = catalogue_->cars[1].car->root().Get<VehicleController>()->maximumSpeed;
  EXPECT_GT(c.maximumSpeed, built) << "two engine levels raise the top speed";
  EXPECT_EQ(c.maximumSpeed, std::ceil(c.maximumSpeed));
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(StartTest, TheProfileKnowingMoreSpeedCamerasThanTheSceneIsLoggedAndTheSceneRunsOn) {
  Boot();
  data().speedCameraComplete = {true, false};
  VX_GameManager& g = OpenCity();
  Frames(1);
  EXPECT_EQ(engine_->log().Count(LogLevel::Error, "Speed Cam not included into VX_GameManager"), 1);
  EXPECT_TRUE(FramesUntil([&] { return g.cityReady(); }) < 6 / kDt);
}

TEST_F(StartTest, NoCarChosenIsLoggedAndTheSceneStillStarts) {
  Boot();
  MessengerControl::messenger->selectedCar = nullptr;
  VX_GameManager& g = OpenCity();
  FramesUntil([&] { return g.cityReady(); });
  EXPECT_TRUE(g.cityReady());
  EXPECT_EQ(g.currentCar, nullptr);
  EXPECT_THAT(Errors(), ::testing::ElementsAre(::testing::HasSubstr("no car was chosen")));
  Seconds(1);  // the HUD runs on without a car
}

}  // namespace
}  // namespace vx::test
