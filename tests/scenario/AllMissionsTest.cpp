// Every mission of the city in one run, with the first free car upgraded all the way and only
// the runner's script actions: the speed cameras at their run-ups, then each checkpoint run,
// course and crate yard driven by drive-mission from its start. Each is won inside its time,
// every completion flag ends up set and the totals rise by exactly the rewards.
#include <gmock/gmock.h>

#include <cstdio>

#include "MissionRun.h"
#include "core/VX_Mission.h"

namespace vx::test {
namespace {

struct Entry {
  const char* kind;    // as the log lines and zone names write it
  const char* folder;  // of its assets
  const char* file;
};

// In an order every prerequisite allows: each kind's missions unlock one another in turn.
const Entry kAll[] = {{"SpeedCamera", "Speed Camera", "SpeedCamera_01"},
                      {"SpeedCamera", "Speed Camera", "SpeedCamera_02"},
                      {"SpeedCamera", "Speed Camera", "SpeedCamera_03"},
                      {"SpeedCamera", "Speed Camera", "SpeedCamera_04"},
                      {"SpeedCamera", "Speed Camera", "SpeedCamera_05"},
                      {"TimeRun", "Time Run", "TimeRun_01"},
                      {"TimeRun", "Time Run", "TimeRun_02"},
                      {"TimeRun", "Time Run", "TimeRun_03"},
                      {"TimeRun", "Time Run", "TimeRun_04"},
                      {"Parkour", "Parkour", "Parkour_01"},
                      {"Parkour", "Parkour", "Parkour_02"},
                      {"Parkour", "Parkour", "Parkour_03"},
                      {"Drift", "Drift", "Drift_01"},
                      {"Drift", "Drift", "Drift_02"},
                      {"Drift", "Drift", "Drift_03"},
                      {"CrateBust", "Crate Bust", "CrateBust_01"},
                      {"CrateBust", "Crate Bust", "CrateBust_02"}};

class AllMissionsTest : public MissionRun {};

TEST_F(AllMissionsTest, TheFirstFreeCarMaxedOutWinsAllSeventeenWithTheScriptActions) {
  OpenGarage();
  MaxTheFirstCar();
  PlayToTheCity();
  const auto before = Saved();
  long gold = before.gold, diamonds = before.diamond;
  for (const Entry& e : kAll) {
    auto m = Asset(e.folder, e.file);
    ASSERT_TRUE(m) << e.file;
    const std::string zone = std::string(e.kind) + "_" + std::to_string(m->ID);
    SCOPED_TRACE(zone);
    (m->reward.priceType == VX_Price::PriceType::Gold ? gold : diamonds) += m->reward.amount;
    if (m->missionType == VX_Mission::MissionType::SpeedCamera) {
      const std::string marks = "MissionMarks/" + zone + "/";
      Play("+0 place " + marks + "RunUp\n+0.5 drive-to " + marks + "RunOut 240\n+0 await 60 " +
               "Speed camera passed: " + std::to_string(m->ID) +
               "\n+0 press SpeedCameraComplete/Continue\n+0 drive-stop\n",
           120);
      continue;
    }
    // What was left on the clock as the mission ended.
    float left = 0;
    Play("+0 place MissionZones/" + zone + "/Start\n+0.5 press EnterMission/Start\n" +
             "+0 drive-mission\n" + "+0 await 600 mission drive done\n",
         620, [&] {
           if (Game().missionOnProgress) left = Game().missionRemainingTime;
         });
    EXPECT_TRUE(Logged("Mission won: " + std::string(e.kind) + " " + std::to_string(m->ID)));
    if (m->timeLimit > 0) {
      std::printf("%-12s won with %5.1f s of %5.1f s left\n", zone.c_str(), left, m->timeLimit);
      EXPECT_GT(left, 2) << "the time limit is within the car's reach";
    }
    Play("+0 press EndMission/Continue\n+4.5 log continued\n", 10);
  }
  const auto after = Saved();
  EXPECT_EQ(after.gold, gold);
  EXPECT_EQ(after.diamond, diamonds);
  for (const auto* flags :
       {&after.speedCameraComplete, &after.timeRunComplete, &after.parkourComplete,
        &after.driftComplete, &after.crateBustComplete}) {
    ASSERT_TRUE(flags->has_value());
    EXPECT_THAT(**flags, ::testing::Each(true));
  }
}

}  // namespace
}  // namespace vx::test
