// The script's driving actions refuse what they cannot do with the reason, and probe reports
// what it sees.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "app/common/DrivingActions.h"
#include "app/common/Script.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs script text against a live city and checks what comes back. Each test opens the city, steps
// two frames so that the car exists, then hands lines to Run; results are read from the script's
// failure count and from the engine log. The constructor switches area streaming off before any
// city is opened, and registers the driving actions before any text is run.
class DrivingActionsTest : public CityFixture {
 protected:
  DrivingActionsTest() {
    WriteCity([](Json& game) { game["dynamicAreaLoading"] = false; });
    AddDrivingActions(script_);
  }
  void Run(const std::string& text) {
    std::string error;
    ASSERT_TRUE(script_.Parse(text, error)) << error;
    // The time given lies far past the 0 that starts each line, so the whole script is due and
    // runs in one call, with no frame stepped by the test in between.
    script_.RunDue(*engine_, 1e6);
  }
  Script script_;
};

TEST_F(DrivingActionsTest, MistakesAreFailedLinesWithTheirReason) {
  OpenCity();
  Frames(2);
  Run(R"(0 tap-on PlayerCar
0 tap-on GameCanvas/Pause 2 0
0 tap-on GameCanvas/Pause 0.5
0 probe Nowhere
0 drive-to Landmarks/Spawn 0
0 drive-to Nowhere
0 place
0 drive-stop now
)");
  EXPECT_EQ(script_.failedLines(), 8);
  // Errors come in script order, one for each of the eight lines, so a refused line does not stop
  // those after it.
  EXPECT_THAT(Errors(),
              ElementsAre(HasSubstr("(tap-on): \"PlayerCar\" is not on an interface canvas"),
                          HasSubstr("(tap-on): expected \"tap-on <path> [u v]\""),
                          HasSubstr("(tap-on): expected"), HasSubstr("(probe): no shown object"),
                          HasSubstr("(drive-to): expected \"drive-to <path> [km/h]\""),
                          HasSubstr("(drive-to): no shown object \"Nowhere\""),
                          HasSubstr("(place): no shown object \"\""),
                          HasSubstr("(drive-stop): expected \"drive-stop\" alone")));
}

TEST_F(DrivingActionsTest, ProbeGivesPositionSignedSpeedAndHeading) {
  VX_GameManager& g = OpenCity();
  Frames(2);
  Run("0 probe Landmarks/Spawn\n0 probe PlayerCar\n");
  const auto& lines = engine_->log().lines();
  // Each probe logs one line, so the spawn's is the last but one. After the path come x, y, z,
  // speed and heading: the fixture puts the spawn at 10, 0.3, 20, turned by 90.
  EXPECT_EQ(lines[lines.size() - 2].text, "probe Landmarks/Spawn 10.00 0.30 20.00 0.0 90.0");
  EXPECT_THAT(lines.back().text, ::testing::StartsWith("probe PlayerCar 10.00 "));
  // Backing up reads negative.
  g.currentCarController->externalInput = true;
  g.currentCarController->brakeInput = 1;
  Seconds(2);
  Run("0 probe PlayerCar\n");
  float x, y, z, kmh, yaw;
  ASSERT_EQ(std::sscanf(engine_->log().lines().back().text.c_str(),
                        "probe PlayerCar %f %f %f %f %f", &x, &y, &z, &kmh, &yaw),
            5);
  EXPECT_LT(kmh, -3) << "the brake held at a standstill backs the car up";
  EXPECT_NEAR(yaw, 90, 2);
  // A heading of 90 faces along +x, so backing up lowers x from the spawn's 10.
  EXPECT_LT(x, 9);
}

}  // namespace
}  // namespace vx::test
