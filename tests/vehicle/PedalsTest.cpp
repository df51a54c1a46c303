// The pedals as a driver means them: the brake holds a stopped car and backs it up only from a
// standstill; whichever pedal pushes against the motion brakes.
#include "DriveFixture.h"
#include "platform/vehicle/DrivePedals.h"

namespace vx::test {
namespace {

// One moment of a sequence: the pedals and the speed along the heading, what must come out.
struct Moment {
  float seconds, throttle, brake, speed;  // speed in m/s, negative backwards
  float drive, footBrake;
  bool hold;
};

struct PedalCase {
  const char* name;
  std::vector<Moment> moments;
  bool engineRunning = true;
};

class PedalsTest : public ::testing::TestWithParam<PedalCase> {};

TEST_P(PedalsTest, GiveTheDriveAndBrakeTheDriverMeans) {
  DrivePedals pedals;
  int i = 0;
  for (const Moment& m : GetParam().moments) {
    SCOPED_TRACE("moment " + std::to_string(i++));
    PedalDemand d;
    // Held for the moment's length in sub-steps, the speed as given.
    for (float t = 0; t < m.seconds - 1e-6f; t += 0.005f)
      d = pedals.Update(m.throttle, m.brake, m.speed, GetParam().engineRunning, 0.005f);
    EXPECT_EQ(d.drive, m.drive);
    EXPECT_EQ(d.footBrake, m.footBrake);
    EXPECT_EQ(d.hold, m.hold);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PedalsTest,
    ::testing::Values(
        // Braking from speed to a stop holds the car; only half a second later does it back up.
        PedalCase{"BrakeHeldThroughAStop",
                  {{1, 1, 0, 20, 1, 0, false},
                   {1, 0, 1, 12, 0, 1, false},
                   {0.4f, 0, 1, 0, 0, 1, true},
                   {0.2f, 0, 1, 0, -1, 0, false},
                   {0.5f, 0, 1, -3, -1, 0, false}}},
        // Let up at a standstill and pressed again: backing up at once.
        PedalCase{"BrakePressedAgainAtAStandstill",
                  {{1, 0, 1, 10, 0, 1, false},
                   {0.2f, 0, 1, 0, 0, 1, true},
                   {0.1f, 0, 0, 0, 0, 0, true},
                   {0.01f, 0, 1, 0, -1, 0, false}}},
        // Backing up, the throttle brakes until the car stands, then drives forward.
        PedalCase{"ThrottleBrakesAReversingCar",
                  {{0.01f, 0, 1, 0, -1, 0, false},
                   {1, 0, 1, -5, -1, 0, false},
                   {0.5f, 1, 0, -4, 0, 1, false},
                   {0.1f, 1, 0, 0, 1, 0, false}}},
        // Rolling backwards on its own, the brake brakes it and then holds it.
        PedalCase{"BrakeStopsACarRollingBack",
                  {{1, 1, 0, 10, 1, 0, false},
                   {0.5f, 0, 1, -2, 0, 1, false},
                   {0.3f, 0, 1, 0, 0, 1, true}}},
        // With the engine off there is no drive; the brake still brakes.
        PedalCase{"EngineOff", {{1, 1, 0, 10, 0, 0, false}, {1, 0, 1, 0, 0, 1, true}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveTest, BrakingToAStopHoldsTheCarThenBacksItUpAndTheThrottleBrakesThat) {
  VehicleController& c = Spawn("VX_Stinger");
  DriveUntil(
      c, [&] { return c.speed >= 60; }, 10, 1);
  DriveUntil(
      c, [&] { return c.speed < 0.5f; }, 10, 0, 1);
  const float stopped = c.body()->position().z;
  Drive(c, 0.4f, 0, 1);  // held through the stop
  EXPECT_NEAR(c.body()->position().z, stopped, 0.01f);
  EXPECT_FALSE(c.reversing());
  Drive(c, 2, 0, 1);  // held on: it backs up
  EXPECT_TRUE(c.reversing());
  EXPECT_LT(c.forwardSpeed, -3);
  const float reversing = c.forwardSpeed;
  Drive(c, 0.3f, 1);  // the throttle brakes it first
  EXPECT_GT(c.forwardSpeed, reversing + 1.5f);
  EXPECT_LE(c.forwardSpeed, 0.5f);
  DriveUntil(
      c, [&] { return c.forwardSpeed > 3; }, 3, 1);
}

}  // namespace
}  // namespace vx::test
