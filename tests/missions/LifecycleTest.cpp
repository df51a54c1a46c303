// A mission's life on the controller, through its zone, its buttons and its gates: the offer
// and its withdrawal, the countdown to the second, the win that pays once per win with the
// flag and the save, the loss on time, retry, continue, the exit from the pause screen, and
// the doubling advert.
#include <gmock/gmock.h>

#include <cmath>
#include <map>

#include "MissionFixture.h"
#include "engine/animation/Animator.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

using ::testing::IsEmpty;

// On the same line as the gates but 30 units short of the first, so a car waiting here is in no
// gate.
constexpr Vec3 kZone{30, 0, 20};
// Distance over the ground, so a car still settling in height counts as being in its place.
float Flat(Vec3 v) { return std::hypot(v.x, v.z); }
// Used both to write the route and to drive it, so the two agree on places and order.
const std::vector<Vec3> kGates = {{60, 0, 20}, {100, 0, 20}, {140, 0, 20}};

// The constructor writes the missions, the route and the city but does not boot. Each test calls
// Boot() itself, which leaves it room to replace a mission or write settings first, as the time
// loss and advert tests do.
class LifecycleTest : public MissionFixture {
 protected:
  LifecycleTest() {
    Mission(
        "Run", "TimeRun", 1,
        {{"timeLimit", 40}, {"checkpointSetAvailable", true}, {"checkpointSetName", "TestRun"}});
    // Needs mission 1, so its zone stays hidden until Run is won.
    Mission(
        "Next", "TimeRun", 2,
        {{"prereqIDs", {1}}, {"checkpointSetAvailable", true}, {"checkpointSetName", "TestRun"}});
    Route("TestRun", kGates);
    WriteMissionCity(
        {Zone("RunZone", "Run", kZone, false), Zone("NextZone", "Next", {30, 0, -40}, false)});
  }

  // Drives into the zone and starts its mission; returns the scaled time of the press.
  double Accept() {
    PutCar(kZone + Vec3{0, 0.5f, 0});
    // An EXPECT because this function returns a value, and an ASSERT compiles only in one that
    // returns void.
    EXPECT_TRUE(Shown("EnterMission")) << "no offer";
    const double t = Now();
    Press("EnterMission/Start");
    return t;
  }
  // The mission starts 7 s after the press, so the limit of 10 leaves some room. A failed ASSERT
  // ends this helper but not the calling test.
  void RunToGo() {
    FramesUntil([&] { return Game()->missionOnProgress; }, 10);
    ASSERT_TRUE(Game()->missionOnProgress);
  }
  // Drives the car through each gate in turn.
  void PassGates(std::size_t n) {
    // Begins at the first gate on each call. After PassGates(1), PassGates(3) visits that gate
    // again, which does no harm since the mission has moved on to the next.
    for (std::size_t i = 0; i < n; ++i) PutCar(kGates[i] + Vec3{0, 0.5f, 0});
  }
  // Reads the animator's flag, not the picture, so it changes as soon as the controller asks for
  // dark or light, whatever the fade looks like.
  bool Dark() const { return Game()->dark->GetBool("Block"); }
  std::string Countdown() const { return TextOf(Game()->countdownText); }
};

TEST_F(LifecycleTest, TheOfferShowsOnEnteringAndGoesHalfASecondAfterLeaving) {
  Boot();
  VX_GameManager& g = Ready();
  PutCar(kZone + Vec3{0, 0.5f, 0});
  ASSERT_TRUE(Shown("EnterMission"));
  EXPECT_EQ(TextOf(g.enterMissionNameText), "Run");
  EXPECT_EQ(TextOf(g.enterMissionDetailsText), "The Run test.");
  EXPECT_EQ(TextOf(g.endMissionRewardText), "0") << "untouched until a result";
  EXPECT_TRUE(g.enterMissionCanvasAnim->GetBool("Show"));
  EXPECT_TRUE(Logged("Area Mission Entered"));
  EXPECT_FALSE(Shown("NextZone")) << "its prerequisite is not won";

  PutCar({10, 0.5f, 20});
  // The flag drops at once, while the canvas itself stays for half a second: still shown after 0.4
  // s, gone after 0.55 s.
  EXPECT_FALSE(g.enterMissionCanvasAnim->GetBool("Show"));
  EXPECT_TRUE(Logged("Area Mission Exited"));
  Seconds(0.4);
  EXPECT_TRUE(Shown("EnterMission"));
  Seconds(0.15);
  EXPECT_FALSE(Shown("EnterMission"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LifecycleTest, TheCountdownRunsToTheSecond) {
  Boot();
  VX_GameManager& g = Ready();
  const double t0 = Accept();
  // What changed when, in seconds after the press.
  std::map<std::string, double> at;
  // Keeps the first time something was seen; later frames in the same state change nothing.
  auto note = [&](const std::string& what) {
    if (!at.count(what)) at[what] = Now() - t0;
  };
  EXPECT_TRUE(Dark());
  EXPECT_TRUE(g.countDownOnProgress);
  EXPECT_FALSE(g.currentCarController->engineRunning);
  EXPECT_FALSE(Shown("MissionZones"));
  EXPECT_EQ(TextOf(g.remainingTimeText), "40.00");
  // Nine seconds at 60 frames each, one more than the last expected change at 8 s. By the end the
  // clock has used 2 of its 40 seconds, from "GO!" at 7 on.
  for (int i = 0; i < 9 * 60; ++i) {
    Frames(1);
    if (Shown("MissionHUD")) note("hud");
    if (!Dark()) note("clear");
    // The text serves as its own key, so "3", "2", "1" and "GO!" each record when they first
    // appeared.
    if (!Countdown().empty()) note(Countdown());
    // The text is empty before the countdown too, so an empty one counts once "GO!" has been seen.
    if (at.count("GO!") && Countdown().empty()) note("empty");
    if (g.currentCarController->engineRunning) note("engine");
    if (g.missionOnProgress) note("running");
    // Comes after the notes above, so the engine has to be running in the very frame that first
    // shows the 1.
    if (at.count("1") && !at.count("engine")) ADD_FAILURE() << "the engine waits for the 1";
  }
  // One and a half frames, 0.025 s: a change may be seen one frame late but not two.
  const double frame = 1.5 / 60;
  EXPECT_NEAR(at["hud"], 1, frame);
  EXPECT_NEAR(at["clear"], 2, frame);
  EXPECT_NEAR(at["3"], 4, frame);
  EXPECT_NEAR(at["2"], 5, frame);
  EXPECT_NEAR(at["1"], 6, frame);
  EXPECT_NEAR(at["engine"], 6, frame);
  EXPECT_NEAR(at["GO!"], 7, frame);
  EXPECT_NEAR(at["running"], 7, frame);
  EXPECT_NEAR(at["empty"], 8, frame);
  EXPECT_FALSE(g.countDownOnProgress);
  EXPECT_TRUE(Logged("Mission started: TimeRun 1"));
  EXPECT_EQ(TextOf(g.checkpointNumText), "0/3");
  // Only the first gate shows, with the time run's marker; the last carries the finish.
  ASSERT_EQ(g.checkpoints.size(), 3u);
  EXPECT_TRUE(g.checkpoints[0]->shownSelf());
  EXPECT_FALSE(g.checkpoints[1]->shownSelf());
  EXPECT_TRUE(g.checkpoints[0]->FindChild("CheckpointBG"));
  EXPECT_FALSE(g.checkpoints[0]->FindChild("CheckpointFinish"));
  EXPECT_TRUE(g.checkpoints[2]->FindChild("CheckpointFinish"));
  // The clock has run from "GO!" on.
  EXPECT_NEAR(g.missionRemainingTime, 40 - 2, 0.05);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LifecycleTest, AWinPaysSavesAndMarksItOnceAndARetryPaysAgain) {
  Boot();
  VX_GameManager& g = Ready();
  const int gold = data().gold;
  Accept();
  RunToGo();
  PassGates(1);
  EXPECT_EQ(TextOf(g.checkpointNumText), "1/3");
  // A passed gate hides and the next one appears, so the player sees one gate at a time.
  EXPECT_FALSE(g.checkpoints[0]->shownSelf());
  EXPECT_TRUE(g.checkpoints[1]->shownSelf());
  PassGates(3);
  EXPECT_FALSE(g.missionOnProgress);
  EXPECT_TRUE(Shown("EndMission"));
  EXPECT_TRUE(Shown("EndMission/Results/Won"));
  EXPECT_FALSE(Shown("EndMission/Results/Lost"));
  EXPECT_TRUE(Shown("EndMission/WinSet"));
  EXPECT_EQ(TextOf(g.endMissionRewardTitle), "reward");
  EXPECT_EQ(TextOf(g.endMissionRewardText), "100");
  EXPECT_EQ(data().gold, gold + 100);
  // The gates are already gone while the result is still on screen.
  EXPECT_EQ(g.checkPointSet, nullptr);
  EXPECT_TRUE(Logged("Mission won: TimeRun 1"));
  auto saved = ReadSaveFile(data().SavePath());
  ASSERT_TRUE(saved.timeRunComplete && !saved.timeRunComplete->empty());
  EXPECT_TRUE((*saved.timeRunComplete)[0]);
  EXPECT_EQ(saved.gold, gold + 100);

  // Leads straight into a new countdown, with no drive into the zone and no second offer, so
  // Accept() is not called here.
  Press("EndMission/Retry");
  RunToGo();
  PassGates(3);
  EXPECT_EQ(data().gold, gold + 200) << "a won retry pays again";
  EXPECT_EQ(ReadSaveFile(data().SavePath()).gold, gold + 200);

  // Continue: dark at once, the car at the start a second later, light at 2, engine at 4;
  // the won zone stays hidden and the one it unlocked appears.
  const double t0 = Now();
  Press("EndMission/Continue");
  EXPECT_TRUE(Dark());
  EXPECT_FALSE(Shown("EndMission"));
  EXPECT_TRUE(Shown("MissionZones"));
  EXPECT_FALSE(Shown("MissionZones/RunZone"));
  EXPECT_TRUE(Shown("MissionZones/NextZone"));
  FramesUntil([&] { return !Dark(); });
  EXPECT_NEAR(Now() - t0, 2, 1.5 / 60);
  EXPECT_LT(Flat(g.currentCar->transform().position() - kZone), 0.3f) << "back at the start";
  // The light returns at 2 s with the car in place, but the engine stays off until 4 s.
  EXPECT_FALSE(g.currentCarController->engineRunning);
  FramesUntil([&] { return g.currentCarController->engineRunning; });
  EXPECT_NEAR(Now() - t0, 4, 1.5 / 60);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LifecycleTest, RunningOutOfTimeLosesWithoutPaying) {
  // Replaces mission 1 with a limit of 3 s. This has to happen before Boot() for the new limit to
  // apply.
  Mission("Run", "TimeRun", 1,
          {{"timeLimit", 3}, {"checkpointSetAvailable", true}, {"checkpointSetName", "TestRun"}});
  Boot();
  VX_GameManager& g = Ready();
  const int gold = data().gold;
  Accept();
  RunToGo();
  PassGates(1);
  // Taken after the first gate, when the clock has already run for a few frames; the tolerance of
  // 0.2 s makes up for them.
  const double go = Now();
  FramesUntil([&] { return !g.missionOnProgress; });
  EXPECT_NEAR(Now() - go, 3, 0.2);
  // Exactly zero, although the last frame will rarely use up just what was left, so the text does
  // not show a negative time.
  EXPECT_EQ(g.missionRemainingTime, 0);
  EXPECT_EQ(TextOf(g.remainingTimeText), "0.00");
  EXPECT_TRUE(Shown("EndMission/Results/Lost"));
  EXPECT_TRUE(Shown("EndMission/LoseSet"));
  EXPECT_FALSE(Shown("EndMission/WinSet"));
  EXPECT_FALSE(Shown("EndMission/RewardIcon"));
  EXPECT_EQ(TextOf(g.endMissionRewardTitle), "");
  EXPECT_EQ(g.checkPointSet, nullptr) << "the gates go with the loss";
  EXPECT_EQ(data().gold, gold);
  EXPECT_TRUE(Logged("Mission lost: TimeRun 1"));
  // The list may not have grown to hold this mission yet, so an empty one also means not won.
  EXPECT_TRUE(data().timeRunComplete.empty() || !data().timeRunComplete[0]);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LifecycleTest, ExitingFromThePauseScreenAbandonsTheMissionAndReturnsTheCar) {
  Boot();
  VX_GameManager& g = Ready();
  const int gold = data().gold;
  // Noted before the mission starts, so a save at any point up to the exit would show.
  const int saves = data().saveCount();
  Accept();
  RunToGo();
  // Gives the mission some progress for the exit to throw away.
  PassGates(1);
  Press("GameCanvas/Pause");
  ASSERT_TRUE(Shown("PausePanel/ExitMission"));
  const double t0 = Now();
  Press("PausePanel/ExitMission");
  EXPECT_FALSE(g.missionOnProgress);
  // The pause has to be lifted as well, or the timed steps below would not run at normal speed.
  EXPECT_EQ(engine_->time().timeScale(), 1);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_FALSE(Shown("MissionHUD"));
  EXPECT_FALSE(Shown("EndMission")) << "no result after an exit";
  EXPECT_TRUE(Shown("MissionZones"));
  EXPECT_TRUE(Dark());
  EXPECT_TRUE(g.checkpoints.empty());
  EXPECT_TRUE(Logged("Mission exited: TimeRun 1"));
  // The reverse of Continue, where the light returns at 2 s and the engine at 4 s: here the engine
  // comes first, at 1 s.
  FramesUntil([&] { return g.currentCarController->engineRunning; });
  EXPECT_NEAR(Now() - t0, 1, 1.5 / 60) << "after an exit the engine starts behind the dark";
  EXPECT_LT(Flat(g.currentCar->transform().position() - kZone), 0.3f) << "back at the start";
  FramesUntil([&] { return !Dark(); });
  EXPECT_NEAR(Now() - t0, 2, 1.5 / 60);
  EXPECT_EQ(data().gold, gold);
  EXPECT_EQ(data().saveCount(), saves) << "nothing is paid or saved";
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(LifecycleTest, TheDoublingAdvertPaysTheRewardAgainAndShowsTwiceTheAmount) {
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before Boot() runs.
  std::ofstream(dir_ / "data/settings.json")
      << R"({"advertReadySeconds": 0.5, "advertSeconds": 1, "advertResult": "Finished"})";
  Boot();
  VX_GameManager& g = Ready();
  const int gold = data().gold;
  Seconds(1);  // the advert service gets one ready
  Accept();
  RunToGo();
  PassGates(3);
  ASSERT_TRUE(Shown("EndMission/Double"));
  Press("EndMission/Double");
  EXPECT_FALSE(Shown("EndMission/Double")) << "hidden once pressed";
  // The win has paid 100 and the advert adds 100 more. The wait gives up after a while without
  // failing, so the check below it is the one that reports a missing payment.
  FramesUntil([&] { return data().gold == gold + 200; }, 5);
  EXPECT_EQ(data().gold, gold + 200);
  EXPECT_EQ(TextOf(g.endMissionRewardText), "200");
  // The second payment reaches the save file too, and does not wait for Continue.
  EXPECT_EQ(ReadSaveFile(data().SavePath()).gold, gold + 200);
  EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace vx::test
