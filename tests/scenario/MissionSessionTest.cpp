// A player's missions on the real city through the headless runner's script actions: each
// kind's first mission driven to, accepted and won, read back from the save file; a run lost on
// time, retried, abandoned from the pause screen and won; a speed camera ignored, failed and
// passed, unlocking the next; a fall into a parkour course's catch volume.
#include <gmock/gmock.h>

#include "MissionRun.h"

namespace vx::test {
namespace {

class MissionSessionTest : public MissionRun {
 protected:
  // Into the city with the first free car upgraded all the way.
  void Start() {
    OpenGarage();
    MaxTheFirstCar();
    PlayToTheCity();
  }
  const nrbf::BankRecord::Flags& FlagsOf(const nrbf::BankRecord& r, VX_Mission::MissionType k) {
    using K = VX_Mission::MissionType;
    return k == K::SpeedCamera ? r.speedCameraComplete
           : k == K::TimeRun   ? r.timeRunComplete
           : k == K::Parkour   ? r.parkourComplete
           : k == K::Drift     ? r.driftComplete
                               : r.crateBustComplete;
  }
  bool Won(const nrbf::BankRecord& r, const VX_Mission& m) {
    const auto& f = FlagsOf(r, m.missionType);
    return f && static_cast<int>(f->size()) >= m.ID && (*f)[static_cast<std::size_t>(m.ID - 1)];
  }
  int Total(const nrbf::BankRecord& r, const VX_Price& p) {
    return p.priceType == VX_Price::PriceType::Gold ? r.gold : r.diamond;
  }
  Vec3 CarAt() { return Game().currentCar->transform().position(); }
  Vec3 At(const std::string& path) {
    SceneObject* o = engine().Find(path);
    EXPECT_TRUE(o) << path << " is not shown";
    return o ? o->transform().position() : Vec3{};
  }
};

TEST_F(MissionSessionTest, EachKindsFirstMissionIsDrivenToAcceptedAndWon) {
  Start();
  const std::pair<const char*, const char*> firsts[] = {{"Time Run", "TimeRun_01"},
                                                        {"Crate Bust", "CrateBust_01"},
                                                        {"Speed Camera", "SpeedCamera_01"},
                                                        {"Drift", "Drift_01"},
                                                        {"Parkour", "Parkour_01"}};
  for (auto [folder, file] : firsts) {
    auto m = Asset(folder, file);
    ASSERT_TRUE(m);
    const std::string kind(
        EnumNames<VX_Mission::MissionType>::names[static_cast<int>(m->missionType)]);
    const std::string zone = kind + "_1";
    SCOPED_TRACE(zone);
    const auto before = Saved();
    EXPECT_FALSE(Won(before, *m));
    if (m->missionType == VX_Mission::MissionType::SpeedCamera) {
      const std::string marks = "MissionMarks/" + zone + "/";
      // To the run-up along the roads, then a run at the camera along its lane.
      Play("+0 drive-to " + marks + "RunUp 80\n+0 await 240 arrived " + marks + "RunUp\n" +
               "+1 place " + marks + "RunUp\n+0.5 drive-to " + marks + "RunOut 200\n" +
               "+0 await 60 Speed camera passed: 1\n+0 press SpeedCameraComplete/Continue\n" +
               "+0 drive-stop\n",
           320);
    } else {
      // Along the roads to the zone; the offer there is this mission's.
      Play("+0 drive-to MissionZones/" + zone + " 70\n+0 await 240 arrived MissionZones/" + zone +
               "\n+1 log there\n",
           260);
      ASSERT_TRUE(Shown("EnterMission/Start"));
      ASSERT_EQ(Game().selectedMission.get(), m.get());
      Play("+0 press EnterMission/Start\n+0 drive-mission\n+0 await 300 mission drive done\n", 320);
      EXPECT_TRUE(Logged("Mission started: " + kind + " 1"));
      EXPECT_TRUE(Logged("Mission won: " + kind + " 1"));
      Play("+0 press EndMission/Continue\n+4.5 log continued\n", 10);
    }
    const auto after = Saved();
    EXPECT_TRUE(Won(after, *m));
    EXPECT_EQ(Total(after, m->reward), Total(before, m->reward) + m->reward.amount);
  }
}

TEST_F(MissionSessionTest, ARunLostOnTimeIsRetriedAbandonedFromThePauseScreenAndWonOnce) {
  Start();
  auto m = Asset("Time Run", "TimeRun_01");
  const int gold = Saved().gold;
  const std::string zone = "MissionZones/TimeRun_1";
  // Accepted and left standing: the clock runs out.
  const Vec3 start = At(zone + "/Start");
  Play("+0 place " + zone + "/Start\n+0.5 press EnterMission/Start\n" +
           "+0 await 10 Mission started: TimeRun 1\n+0 await 80 Mission lost: TimeRun 1\n",
       100);
  EXPECT_TRUE(Shown("EndMission/Results/Lost"));
  EXPECT_EQ(Saved().gold, gold);
  // Retried, then abandoned from the pause screen: back at the start, nothing paid.
  Play("+0 press EndMission/Retry\n+0 await 10 Mission started: TimeRun 1\n" +
           std::string("+2 press GameCanvas/Pause\n+0.5 press PausePanel/ExitMission\n") +
           "+0 await 1 Mission exited: TimeRun 1\n+4 log back\n",
       30);
  EXPECT_FALSE(Game().missionOnProgress);
  EXPECT_LT(Flat(CarAt(), start), 1.0f);
  EXPECT_EQ(Saved().gold, gold);
  EXPECT_FALSE(Shown("EndMission"));
  // Still at the start, so offered again: this time won, and paid once.
  ASSERT_TRUE(Shown("EnterMission/Start"));
  Play("+0 press EnterMission/Start\n+0 drive-mission\n+0 await 100 mission drive done\n", 110);
  EXPECT_TRUE(Logged("Mission won: TimeRun 1"));
  EXPECT_EQ(Saved().gold, gold + m->reward.amount);
}

TEST_F(MissionSessionTest, ASpeedCameraIgnoresASlowCarFailsOneUnderItsMinimumAndUnlocksTheNext) {
  Start();
  const std::string marks = "MissionMarks/SpeedCamera_1/";
  auto run = [&](int kmh, const std::string& expect) {
    Play("+0 place " + marks + "RunUp\n+0.5 drive-to " + marks + "RunOut " + std::to_string(kmh) +
             "\n+0 await 120 " + expect + "\n+0 drive-stop\n",
         130);
  };
  run(25, "arrived " + marks + "RunOut");
  EXPECT_FALSE(Logged("Speed camera failed: 1 25")) << "30 km/h or less is ignored";
  EXPECT_FALSE(Shown("SpeedCameraFail"));
  EXPECT_FALSE(Shown("MissionZones/SpeedCamera_2")) << "locked until the first is passed";
  run(45, "Speed camera failed: 1");
  EXPECT_TRUE(Shown("MissionZones/SpeedCamera_1")) << "a failed camera stays to be tried again";
  run(100, "Speed camera passed: 1");
  EXPECT_TRUE(Shown("SpeedCameraComplete"));
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.001f);
  Play("+0 press SpeedCameraComplete/Continue\n", 2);
  EXPECT_EQ(engine().time().timeScale(), 1);
  EXPECT_FALSE(Shown("MissionZones/SpeedCamera_1"));
  EXPECT_TRUE(Shown("MissionZones/SpeedCamera_2"));
  EXPECT_TRUE((*Saved().speedCameraComplete)[0]);
}

TEST_F(MissionSessionTest, AFallIntoACatchVolumePutsTheCarBackOnTheCourse) {
  Start();
  // On the course past its first gate, then off the side of the deck with the keys.
  Play(
      "+0 place MissionZones/Parkour_1/Start\n+0.5 press EnterMission/Start\n"
      "+0 await 10 Mission started: Parkour 1\n",
      20);
  const Vec3 gate = At("Parkour_01_Checkpoints/Checkpoint1");
  Play("+0 place Parkour_01_Checkpoints/Checkpoint1\n+1 log on the deck\n", 5);
  EXPECT_EQ(TextAt("MissionHUD/Progress/Count"), "1/4");
  Play("+0 key up down\n+0 key right down\n+1.5 key up up\n+0 key right up\n+3 log fallen\n", 10);
  EXPECT_LT(Flat(CarAt(), gate), 1.0f) << "back at the gate passed last";
  EXPECT_NEAR(CarAt().y, gate.y, 1.5f) << "up on the course again";
}

}  // namespace
}  // namespace vx::test
