// What differs by kind: speed cameras judged as the car enters (ignored, failed, passed, and the
// cameras a pass unlocks), crate busts counted to a win, and a parkour run's catch volume and
// recovery buttons putting the car back on the route.
#include <gmock/gmock.h>

#include <cmath>

#include "MissionFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "platform/shatter/ShatterBody.h"
#include "platform/vehicle/VehicleCamera.h"

namespace vx::test {
namespace {

using ::testing::IsEmpty;

// Distance over the ground. Height is left out so that a car dropping onto its wheels does not
// count as having moved.
float Flat(Vec3 v) { return std::hypot(v.x, v.z); }

class KindsTest : public MissionFixture {
 protected:
  // Finds a zone of the running city by name; the zone must exist, as neither lookup is checked.
  // It hides the fixture's own Zone, which describes a zone for the city file, so the tests spell
  // that one MissionFixture::Zone.
  VX_AreaMission& Zone(const std::string& name) {
    return *engine_->Find("MissionZones/" + name)->Get<VX_AreaMission>();
  }
  // Drives into the zone, accepts the offer and waits out the countdown. A failed ASSERT here
  // leaves this helper but not the test that called it, so the test's later checks may fail as
  // well.
  void StartAt(Vec3 zone) {
    PutCar(zone + Vec3{0, 0.5f, 0});
    ASSERT_TRUE(Shown("EnterMission"));
    Press("EnterMission/Start");
    FramesUntil([&] { return Game()->missionOnProgress; }, 10);
    ASSERT_TRUE(Game()->missionOnProgress);
  }
};

TEST_F(KindsTest, ASpeedCameraIgnoresFailsOrPassesByTheSpeedTheCarEntersWith) {
  Mission("Cam1", "SpeedCamera", 1,
          {{"minSpeed", 60}, {"reward", {{"priceType", "Diamond"}, {"amount", 2}}}});
  // Needs mission 1 to be won first, so its zone shows whether a pass unlocks at once.
  Mission("Cam2", "SpeedCamera", 2, {{"minSpeed", 80}, {"prereqIDs", {1}}});
  Mission("Cam3", "SpeedCamera", 3, {{"minSpeed", 20}});
  WriteMissionCity({}, {MissionFixture::Zone("Cam1", "Cam1", {60, 0, 60}, true),
                        MissionFixture::Zone("Cam2", "Cam2", {60, 0, 100}, true),
                        MissionFixture::Zone("Cam3", "Cam3", {60, 0, 140}, true)});
  Boot();
  VX_GameManager& g = Ready();
  EXPECT_FALSE(Shown("MissionZones/Cam2")) << "waits for the first camera";
  const int diamonds = data().diamond;
  // Sets the speed and calls the trigger handler directly, so the camera judges exactly this
  // speed, with no frame of driving in between to change it.
  auto enter = [&](const std::string& cam, float kmh) {
    Car().speed = kmh;
    Zone(cam).OnTriggerEntered(*g.currentCar);
  };

  enter("Cam1", 30);
  EXPECT_FALSE(Shown("SpeedCameraFail"));
  EXPECT_FALSE(Shown("SpeedCameraComplete")) << "30 km/h or less is ignored";

  // Judged before rounding: 59.9 is under 60 and fails, although the panel rounds it and shows 60
  // for both the speed and the minimum.
  enter("Cam1", 59.9f);
  EXPECT_TRUE(Shown("SpeedCameraFail"));
  EXPECT_EQ(TextOf(g.capSpeedText), "<size=25>KMH</size> 60");
  EXPECT_EQ(TextOf(g.reqSpeedText), "<size=25>KMH</size> 60");
  EXPECT_TRUE(Logged("Speed camera failed: 1 60"));
  Seconds(2.9);
  EXPECT_TRUE(Shown("SpeedCameraFail"));
  Seconds(0.2);
  EXPECT_FALSE(Shown("SpeedCameraFail")) << "the fail panel lasts 3 s";
  EXPECT_TRUE(Shown("MissionZones/Cam1")) << "and the camera can be tried again";

  // The minimum itself is enough to pass.
  enter("Cam1", 60);
  EXPECT_TRUE(Shown("SpeedCameraComplete"));
  EXPECT_FALSE(Shown("GameCanvas"));
  EXPECT_FALSE(Shown("MissionZones/Cam1"));
  EXPECT_TRUE(Shown("MissionZones/Cam2")) << "unlocked by the pass at once";
  // While the panel is up the world nearly stands still, sound is paused and the view moves from
  // the car's camera to the additional one. Continue has to undo each of these, as checked further
  // down.
  EXPECT_FLOAT_EQ(engine_->time().timeScale(), 0.001f);
  EXPECT_TRUE(engine_->system<AudioSystem>()->listenerPaused());
  EXPECT_TRUE(g.additionalCamera->IsShown());
  EXPECT_FALSE(g.carCamera->object().IsShown());
  EXPECT_EQ(TextOf(g.capSpeedCompText), "<size=25>KMH</size> 60");
  EXPECT_EQ(TextOf(g.speedCamRewardText), "2");
  EXPECT_EQ(data().diamond, diamonds + 2);
  EXPECT_TRUE(Logged("Speed camera passed: 1 60"));
  // Read back from disk before Continue is pressed: the pass saves the reward and the flag by
  // itself.
  auto saved = ReadSaveFile(data().SavePath());
  EXPECT_EQ(saved.diamond, diamonds + 2);
  // The flag of mission 1 sits at index 0.
  ASSERT_TRUE(saved.speedCameraComplete && !saved.speedCameraComplete->empty());
  EXPECT_TRUE((*saved.speedCameraComplete)[0]);
  Press("SpeedCameraComplete/Continue");
  EXPECT_EQ(engine_->time().timeScale(), 1);
  EXPECT_FALSE(engine_->system<AudioSystem>()->listenerPaused());
  EXPECT_TRUE(g.carCamera->object().IsShown());
  EXPECT_FALSE(g.additionalCamera->IsShown());
  EXPECT_TRUE(Shown("GameCanvas"));

  // A minimum at or under 30 passes anything over 30; the speed shows rounded.
  enter("Cam3", 30.01f);
  EXPECT_TRUE(Shown("SpeedCameraComplete"));
  Press("SpeedCameraComplete/Continue");
  enter("Cam2", 123.6f);
  // 123.6 rounds up to 124.
  EXPECT_EQ(TextOf(g.capSpeedCompText), "<size=25>KMH</size> 124");
  EXPECT_EQ(TextOf(g.reqSpeedCompText), "<size=25>KMH</size> 80");
  Press("SpeedCameraComplete/Continue");
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(KindsTest, ASpeedCameraTurnsToACarNeitherTooNearNorTooFarOnEveryFifthFrame) {
  Mission("Cam1", "SpeedCamera", 1, {{"minSpeed", 60}});
  WriteMissionCity({}, {MissionFixture::Zone("Cam1", "Cam1", {0, 0, 0}, true)});
  Boot();
  Ready();
  Transform& cam = Zone("Cam1").transform();
  auto heading = [&] { return cam.eulerAngles().y; };
  // At 50 m the camera turns to the car, which is heading 180 for a car due south; at 10 m the car
  // is too near and the camera keeps its 90.
  for (auto [distance, turns] : {std::pair{50.0f, true}, {10.0f, false}}) {
    cam.SetEulerAngles({0, 90, 0});
    PutCar({0, 0.5f, -distance});  // due south of the camera
    // Set again because the camera may already have turned while the car was being placed.
    cam.SetEulerAngles({0, 90, 0});
    // Any five frames in a row include one on which the camera turns, wherever the count stands.
    Frames(5);
    EXPECT_NEAR(heading(), turns ? 180 : 90, 1) << distance << " m";
  }
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(KindsTest, ACrateBustCountsBrokenCratesToAWinEvenAsTheTimeRunsOut) {
  Mission("Crates", "CrateBust", 1,
          {{"timeLimit", 30}, {"crateSetAvailable", true}, {"crateSetName", "TestCrates"}});
  Json crates = Json::array();
  // The crates stand at z 20, 26 and 32 on x 80, well away from the zone at x 30, so starting the
  // mission does not touch them.
  for (int i = 0; i < 3; ++i)
    crates.push_back({{"name", "Crate" + std::to_string(i)},
                      {"template", "VX_Assets/Breakables/Crate"},
                      {"position", {80, 0.62, 20 + 6 * i}}});
  // The name must match crateSetName above, by which the mission refers to its crates.
  Resource("VX_Mission Extensions/TestCrates",
           {{"type", "Template"}, {"root", {{"name", "TestCrates"}, {"children", crates}}}});
  WriteMissionCity({MissionFixture::Zone("CratesZone", "Crates", {30, 0, 20}, false)});
  Boot();
  VX_GameManager& g = Ready();
  const int gold = data().gold;
  StartAt({30, 0, 20});
  ASSERT_EQ(g.crates.size(), 3u);
  // A crate bust has an icon of its own but shares the counter text with the gates of a route,
  // here 0 of 3 crates.
  EXPECT_EQ(g.checkPointImage->sprite, g.checkPointIconSprites[1]);
  EXPECT_EQ(TextOf(g.checkpointNumText), "0/3");
  // A crate bust has no route to go back along: the reset sets the car upright where it is.
  const Vec3 before = g.currentCar->transform().position();
  Press("Recovery/Reset");
  // The car goes up by about 3 units and holds its place over the ground.
  EXPECT_NEAR(g.currentCar->transform().position().y - before.y, 3, 0.3f);
  EXPECT_LT(Flat(g.currentCar->transform().position() - before), 0.3f);
  // Broken by a direct call, so no collision has to be staged. A frame runs before the counter
  // text is read.
  g.crates[0]->Break({}, {});
  Frames(1);
  EXPECT_EQ(TextOf(g.checkpointNumText), "1/3");
  g.crates[1]->Break({}, {});
  Frames(1);
  EXPECT_EQ(g.totalCratesDestroyed, 2);
  // The last crate breaks in the very frame the clock runs out: the win comes after the loss.
  g.missionRemainingTime = 0.001f;
  g.crates[2]->Break({}, {});
  Frames(1);
  EXPECT_TRUE(Shown("EndMission/Results/Won"));
  EXPECT_FALSE(Shown("EndMission/Results/Lost"));
  // The mission above names no reward, so the 100 gold comes from a default.
  EXPECT_EQ(data().gold, gold + 100);
  EXPECT_TRUE(data().crateBustComplete.at(0));
  EXPECT_TRUE(g.CBS) << "the broken crates stay a second behind the panel";
  // Just past the second for which the broken crates are kept; after it both the controller's
  // pointer and the object itself are gone.
  Seconds(1.1);
  EXPECT_EQ(g.CBS, nullptr);
  EXPECT_EQ(engine_->Find("TestCrates"), nullptr);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(KindsTest, ACatchVolumeAndTheRecoveryButtonsPutTheCarBackOnTheRoute) {
  Mission("Course", "Parkour", 1,
          {{"checkpointSetAvailable", true},
           {"checkpointSetName", "TestRun"},
           {"OBJAvailable", true},
           {"OBJName", "TestCourse"}});
  Route("TestRun", {{60, 0, 20}, {100, 0, 20}, {140, 0, 20}});
  // The pit lies at z 80, 60 units off the line of gates at z 20, so the car gets into it just
  // when the test puts it there.
  Resource("VX_Mission Extensions/TestCourse", {{"type", "Template"},
                                                {"root",
                                                 {{"name", "TestCourse"},
                                                  {"children",
                                                   {{{"name", "Pit"},
                                                     {"template", "Missions/Parts/CatchVolume"},
                                                     {"position", {80, 2, 80}},
                                                     {"scale", {10, 4, 10}}}}}}}});
  WriteMissionCity({MissionFixture::Zone("CourseZone", "Course", {30, 0, 20}, false)});
  Boot();
  VX_GameManager& g = Ready();
  StartAt({30, 0, 20});
  EXPECT_FALSE(g.remainingTimeImage->object().shownSelf()) << "no time limit";
  EXPECT_EQ(TextOf(g.remainingTimeText), "");
  EXPECT_FALSE(g.checkpoints[0]->FindChild("CheckpointBG")) << "only time runs carry markers";

  // Something else falling in changes nothing.
  auto& box = engine_->CreateObject("Box");
  // Starts at the top of the pit with a collider and a body of its own, so it falls into the
  // volume as a physics object.
  box.transform().SetPosition({80, 4, 80});
  box.Add<BoxCollider>();
  box.Add<RigidBody>();
  Seconds(1);
  EXPECT_GT(Flat(g.currentCar->transform().position() - Vec3{30, 0, 20}), 0.0f);

  PutCar({80, 0.5f, 80});  // into the pit before the first gate: back to the start
  EXPECT_LT(Flat(g.currentCar->transform().position() - Vec3{30, 0, 20}), 0.3f);
  // Passing this gate moves the place of return from the start at x 30 to x 60.
  PutCar({60, 0.5f, 20});
  PutCar({80, 0.5f, 80});  // after it: back to the gate passed last
  EXPECT_LT(Flat(g.currentCar->transform().position() - Vec3{60, 0, 20}), 0.3f);

  // On a route the reset goes back to the last gate, where the crate bust above lifted the car on
  // the spot.
  Press("Recovery/Reset");
  EXPECT_LT(Flat(g.currentCar->transform().position() - Vec3{60, 0, 20}), 0.3f);
  // Carries the car on to the gate at x 100. The frame after it lets that gate notice the car,
  // which takes the count from 1 to 2.
  g.ProceedToNextCheckpoint();
  Frames(1);
  EXPECT_LT(Flat(g.currentCar->transform().position() - Vec3{100, 0, 20}), 0.5f)
      << "and the next gate is passed as the car lands in it";
  EXPECT_EQ(TextOf(g.checkpointNumText), "2/3");

  // While roaming the reset lifts the car three units where it stands.
  PutCar({100, 0.5f, 20});
  // The last gate ends the run, and Continue then leaves the car free to roam.
  PutCar({140, 0.5f, 20});
  ASSERT_FALSE(g.missionOnProgress);
  Press("EndMission/Continue");
  // Continue first returns the car to the start. That has to be over before the position is taken,
  // or the move would be mixed up with the lift.
  Seconds(5);
  const Vec3 before = g.currentCar->transform().position();
  Press("Recovery/Reset");
  EXPECT_NEAR(g.currentCar->transform().position().y - before.y, 3, 0.3f);
  EXPECT_LT(Flat(g.currentCar->transform().position() - before), 0.3f);
  EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace vx::test
