// The HUD's on-screen driving controls: the scheme chosen on the settings screen shows its
// steering controls, and a finger on a pedal drives the car as the keyboard does.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

class HudControlsTest : public CityFixture {
 protected:
  HudControlsTest() {
    WriteCity([](Json& game) { game["dynamicAreaLoading"] = false; });
  }
  Vec2 Centre(const std::string& path) {
    const UiSystem& ui = UiSystem::Of(*engine_);
    return ui.CanvasToScreen(ui.RectOf(*engine_->Find(path))->center());
  }
  void Choose(const char* scheme) {
    Press("GameCanvas/Pause");
    Press("PausePanel/Settings");
    Press(std::string("SettingsOverlay/Panel/") + scheme);
    Press("SettingsOverlay/Panel/SettingsCloseButton");
    Press("PausePanel/Resume");
  }
};

TEST_F(HudControlsTest, TheSteeringSettingPicksTheControlsAndThePedalsDrive) {
  VX_GameManager& g = OpenCity();
  Frames(2);
  struct Case {
    const char* scheme;
    bool buttons, wheel;
  } cases[] = {{"SteeringWheel", false, true},
               {"SteeringTilt", false, false},
               {"SteeringButtons", true, false}};
  for (const Case& c : cases) {
    Choose(c.scheme);
    Frames(1);
    EXPECT_EQ(Shown("GameCanvas/SteerLeft"), c.buttons) << c.scheme;
    EXPECT_EQ(Shown("GameCanvas/SteerRight"), c.buttons) << c.scheme;
    EXPECT_EQ(Shown("GameCanvas/SteeringWheel"), c.wheel) << c.scheme;
    EXPECT_TRUE(Shown("GameCanvas/Throttle"));
  }
  EXPECT_EQ(data().control, 0);

  // A finger on the throttle and one on the right arrow.
  Input& in = Input::Of(*engine_);
  in.PointerDown(1, Centre("GameCanvas/Throttle"));
  in.PointerDown(2, Centre("GameCanvas/SteerRight"));
  Seconds(2);
  VehicleController& car = *g.currentCarController;
  EXPECT_EQ(car.throttleInput, 1);
  EXPECT_EQ(car.steerInput, 1);
  EXPECT_GT(car.speed, 20);
  in.PointerUp(1, Centre("GameCanvas/Throttle"));
  in.PointerUp(2, Centre("GameCanvas/SteerRight"));
  in.PointerDown(3, Centre("GameCanvas/Brake"));
  Frames(2);
  EXPECT_EQ(car.throttleInput, 0);
  EXPECT_EQ(car.brakeInput, 1);
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(HudControlsTest, EscapePausesAndResumesOnceTheCityIsReady) {
  WriteCity();  // with the areas streaming in behind the overlay
  VX_GameManager& g = OpenCity();
  Frames(2);
  Input& in = Input::Of(*engine_);
  in.KeyDown("escape");
  Frames(1);
  in.KeyUp("escape");
  Frames(1);
  EXPECT_EQ(engine_->time().timeScale(), 1) << "nothing to pause behind the loading overlay";
  FramesUntil([&] { return g.cityReady(); });
  in.KeyDown("escape");
  Frames(1);
  in.KeyUp("escape");
  Frames(1);
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(engine_->time().timeScale(), 0);
  in.KeyDown("escape");
  Frames(1);
  in.KeyUp("escape");
  Frames(1);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(engine_->time().timeScale(), 1);

  // From the settings screen Escape goes back to the pause screen, the game still paused.
  Press("GameCanvas/Pause");
  Press("PausePanel/Settings");
  ASSERT_TRUE(Shown("SettingsOverlay"));
  in.KeyDown("escape");
  Frames(1);
  in.KeyUp("escape");
  Frames(1);
  EXPECT_FALSE(Shown("SettingsOverlay"));
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(engine_->time().timeScale(), 0);
}

}  // namespace
}  // namespace vx::test
