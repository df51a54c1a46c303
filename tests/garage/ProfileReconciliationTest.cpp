/*
 * Runs SetupDataFactory against made-up catalogues and checks the resulting profile by its record
 * counts, its number of saves and its log lines. Start builds a new engine over the same scratch
 * folder, so a second Start within a test plays the next launch and finds what the first one
 * saved. It also destroys the previous engine with the profile object in it, so a reference from
 * an earlier Start must not be used afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "engine/core/Engine.h"
#include "garage/ProfileReconciliation.h"
#include "tests/support/TestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class ReconciliationTest : public ::testing::Test {
 protected:
  ~ReconciliationTest() override { engine_.reset(); }
  DataFactoryManager& Start() {
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, dir_, nullptr});
    RegisterGameTypes(*engine_);
    return engine_->CreateObject("Profile").Add<DataFactoryManager>();
  }
  static VX_Cars Catalogue(int n) {
    VX_Cars c;
    for (int i = 0; i < n; ++i) {
      VX_Cars::Cars e;
      e.Name = "Car" + std::to_string(i);
      // Cars 0 and 1 are free and the rest cost 1000 times their index, so Car2 costs 2000; a
      // first run unlocks the free ones.
      e.price.amount = i < 2 ? 0 : 1000 * i;
      c.cars.push_back(e);
    }
    return c;
  }
  int Count(const std::string& line) const { return engine_->log().Count(line); }

  test::ScratchDir scratch_{"vx-reconcile"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<Engine> engine_;
};

TEST_F(ReconciliationTest, FirstRunGrowsTheStartingProfileWithEightSaves) {
  auto& data = Start();
  // The braces hold the wheel total, then the mission counts by kind: 5 speed cameras first, 4
  // time runs second, 2 crate busts last.
  SetupDataFactory(data, Catalogue(12), {30, {5, 4, 3, 3, 2}});
  EXPECT_EQ(data.saveCount(), 8);  // the load's first file, wheels, cars, five mission kinds
  ASSERT_EQ(data.cars.size(), 12u);
  for (auto& c : data.cars) EXPECT_TRUE(c.wheelFlags().empty());
  EXPECT_TRUE(data.cars[1].unlocked);
  EXPECT_FALSE(data.cars[2].unlocked);
  EXPECT_EQ(data.totalWheel, 30);
  EXPECT_EQ(data.speedCameraComplete, std::vector<bool>(5, false));
  EXPECT_EQ(data.crateBustComplete, std::vector<bool>(2, false));
  EXPECT_EQ(Count("New Car Detected!"), 1);
  EXPECT_EQ(Count("Car11 Set!"), 1);
  EXPECT_EQ(Count("New Time Run Mission Set!"), 4);

  // The next entry with the same catalogues appends nothing and saves nothing more.
  auto& again = Start();
  SetupDataFactory(again, Catalogue(12), {30, {5, 4, 3, 3, 2}});
  EXPECT_EQ(again.saveCount(), 0);
  EXPECT_EQ(again.cars.size(), 12u);
}

TEST_F(ReconciliationTest, LaterVersionsAppendOnlyWhatIsNew) {
  SetupDataFactory(Start(), Catalogue(12), {30, {5, 4, 3, 3, 2}});
  auto& data = Start();
  SetupDataFactory(data, Catalogue(12), {32, {5, 4, 3, 4, 2}});
  EXPECT_EQ(data.saveCount(), 2);  // wheels, then drift
  // Flags are added just for the wheels that are new since the first run, 32 - 30 = 2; the first
  // run itself left the lists empty.
  for (auto& c : data.cars) EXPECT_EQ(c.wheelFlags(), std::vector<bool>(2, false));
  EXPECT_EQ(data.totalWheel, 32);
  EXPECT_EQ(Count("New Drift Mission Detected!"), 1);
  EXPECT_EQ(Count("New Drift Mission Set!"), 1);
  EXPECT_EQ(Count("New Parkour Mission Detected!"), 0);
  EXPECT_EQ(data.driftComplete.size(), 4u);

  // A shorter catalogue removes nothing.
  auto& shrunk = Start();
  SetupDataFactory(shrunk, Catalogue(3), {1, {0, 0, 0, 0, 0}});
  EXPECT_EQ(shrunk.cars.size(), 12u);
  EXPECT_EQ(shrunk.totalWheel, 32);
}

TEST_F(ReconciliationTest, RecordSaveWritesTheAuthoredProfileWithoutGrowth) {
  auto& data = Start();
  // With recordSave set, the fields are written once as they stand: the gold stays 777 and none of
  // the twelve catalogue cars is appended.
  data.recordSave = true;
  data.gold = 777;
  SetupDataFactory(data, Catalogue(12), {30, {5, 4, 3, 3, 2}});
  EXPECT_EQ(data.saveCount(), 1);
  EXPECT_EQ(data.gold, 777);
  EXPECT_TRUE(data.cars.empty());
  EXPECT_TRUE(data.dataLoaded);
}

}  // namespace
}  // namespace vx
