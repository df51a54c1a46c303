// The built game from scene 0, as the headless runner plays it.
#include <gmock/gmock.h>

#include "GameFixture.h"
#include "adverts/AdsManager.h"
#include "app/common/GameApp.h"
#include "core/DataFactoryManager.h"
#include "core/LoadingScreenManager.h"
#include "core/MessengerControl.h"
#include "core/WorldManager.h"
#include "engine/core/SceneManager.h"

namespace vx::test {
namespace {

TEST_F(GameFixture, TheGameBootsThroughTheLoadingScreenIntoTheGarage) {
  LoadingScreenManager::sceneToLoad = -1;
  AppOptions options;
  options.dataDir = dataDir().string();
  options.networkTime = false;
  GameApp app(options);
  ASSERT_TRUE(app.Start());
  Engine& engine = app.engine();
  const float dt = options.dt;

  std::optional<double> booted, requested, loading, garage;
  for (int frame = 0; frame < 10 * 60 && !garage; ++frame) {
    app.Frame(dt);
    const double now = engine.time().time();
    if (!booted && engine.log().Contains("Boot: split binary off")) booted = now;
    if (!requested && LoadingScreenManager::sceneToLoad == 2) requested = now;
    Scene* active = engine.scenes().active();
    if (!loading && active && active->name() == "Loading") loading = now;
    if (!garage && active && active->name() == "Garage") garage = now;
  }
  ASSERT_TRUE(booted && requested && loading && garage);
  // The splash: the first frame three seconds after the boot entry.
  EXPECT_GE(*requested - *booted, 3 - 1e-6);
  EXPECT_LT(*requested - *booted, 3 + dt);
  // The loading scene at the end of that frame, then the load and the two quarter-second waits.
  EXPECT_EQ(*loading, *requested);
  EXPECT_GE(*garage - *loading, 0.5);
  EXPECT_LT(*garage - *loading, 2.0);  // however large the garage grows, it is no stall
  EXPECT_EQ(engine.log().Count(LogLevel::Error, "Split Binary Disabled!"), 1);

  // The persistent objects came along from the boot scene.
  ASSERT_NE(WorldManager::world, nullptr);
  EXPECT_NE(MessengerControl::messenger, nullptr);
  EXPECT_NE(DataFactoryManager::data, nullptr);
  ASSERT_NE(AdsManager::ads, nullptr);
  EXPECT_TRUE(AdsManager::ads->IsAdServiceInitialized());
  EXPECT_EQ(WorldManager::world->object().scene(), &engine.keptScene());
  // Up to the hand-over; what the garage's own content reports is the garage's business.
  std::vector<std::string> errors;
  const int handOver = engine.log().Find("Scene \"Loading\" loaded");
  ASSERT_GE(handOver, 0);
  for (int i = 0; i < handOver; ++i)
    if (engine.log().lines()[i].level == LogLevel::Error)
      errors.push_back(engine.log().lines()[i].text);
  EXPECT_THAT(errors, ::testing::ElementsAre("Split Binary Disabled!"));
}

}  // namespace
}  // namespace vx::test
