// The on-screen driving controls and the pointer press on scene objects, with fingers fed the
// way the front end feeds them.
#include "DriveFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleSettings.h"

namespace vx::test {
namespace {

// The fixture builds a canvas with six square controls and a car that reads them. The objects
// belong to the engine; the fixture only points at them. Tests choose a scheme first, then move
// fingers through Input and step the simulation before looking at the car.
class ControlsTest : public DriveTest {
 protected:
  ControlsTest() {
    auto& canvas = engine().CreateObject("Hud");
    canvas.Add<Canvas>();
    controls_ = &canvas.Add<DrivingControls>();
    // Both anchors sit at the canvas's bottom-left corner, so the positions are measured from
    // there to each square's centre.
    auto place = [&](const char* name, Vec2 at) {
      auto& o = engine().CreateObject(name, &canvas);
      auto& r = o.Add<UiRect>();
      r.anchorMin = r.anchorMax = {0, 0};
      r.position = at;
      r.size = {120, 120};
      return &o;
    };
    controls_->steerLeft = place("Left", {100, 100});
    controls_->steerRight = place("Right", {260, 100});
    controls_->steeringWheel = place("Wheel", {200, 200});
    controls_->throttlePedal = place("Gas", {1180, 100});
    controls_->brakePedal = place("Brake", {1020, 100});
    controls_->handbrakeButton = place("Handbrake", {1100, 260});
    car_ = &Spawn();
    car_->externalInput = false;  // the player's car reads the controls
  }
  // Rectangles are in canvas units while Input takes screen positions, hence the conversion. It is
  // also used on a hidden pedal, so it must not depend on the control being shown.
  Vec2 At(SceneObject* control) {
    auto& ui = UiSystem::Of(engine());
    return ui.CanvasToScreen(ui.RectOf(*control)->center());
  }
  Input& input() { return Input::Of(engine()); }
  // The settings are shared by the engine, and the step at the end lets the controls pick them up.
  // Without it, a check of what is shown would still see the previous scheme.
  void Scheme(ControllerType type, bool tilt, bool wheel) {
    auto s = VehicleSettings::Instance(engine());
    s->controllerType = type;
    s->tiltSteering = tilt;
    s->steeringWheel = wheel;
    Run(kDt);
  }

  DrivingControls* controls_;
  VehicleController* car_;
};

TEST_F(ControlsTest, ButtonsAndPedalsDriveTheCarWhileHeld) {
  Scheme(ControllerType::Mobile, false, false);
  EXPECT_TRUE(controls_->steerLeft->IsShown());
  EXPECT_FALSE(controls_->steeringWheel->IsShown());
  // Each finger keeps its own id, so several controls can be held at once and let go
  // independently.
  input().PointerDown(1, At(controls_->steerRight));
  input().PointerDown(2, At(controls_->throttlePedal));
  Run(0.5f);
  EXPECT_EQ(car_->steerInput, 1);
  EXPECT_EQ(car_->throttleInput, 1);
  EXPECT_GT(car_->speed, 5);
  input().PointerUp(1, At(controls_->steerRight));
  input().PointerDown(3, At(controls_->handbrakeButton));
  // Finger 2 still holds the throttle here; only the steering finger was lifted.
  Run(3 * kDt);
  EXPECT_EQ(car_->steerInput, 0);
  EXPECT_EQ(car_->handbrakeInput, 1);
  input().PointerUp(2, At(controls_->throttlePedal));
  input().PointerUp(3, At(controls_->handbrakeButton));
  input().PointerDown(4, At(controls_->brakePedal));
  input().PointerDown(5, At(controls_->steerLeft));
  Run(3 * kDt);
  EXPECT_EQ(car_->throttleInput, 0);
  EXPECT_EQ(car_->brakeInput, 1);
  EXPECT_EQ(car_->steerInput, -1);
}

TEST_F(ControlsTest, TiltSteersInTiltModeAndTheButtonsGo) {
  Scheme(ControllerType::Mobile, true, false);
  EXPECT_FALSE(controls_->steerLeft->IsShown());
  EXPECT_FALSE(controls_->steeringWheel->IsShown());
  // Full lock is at a sideways value of 0.45, so 0.225 gives one half.
  input().SetAcceleration({0.225f, 0, -0.97f});  // tipped half way to full lock, to the right
  Run(3 * kDt);
  EXPECT_NEAR(car_->steerInput, 0.5f, 1e-3f);
  // Back to the buttons (scheme 0 after 1): tilting no longer steers.
  Scheme(ControllerType::Mobile, false, false);
  Run(kDt);
  EXPECT_EQ(car_->steerInput, 0);
  EXPECT_TRUE(controls_->steerLeft->IsShown());
}

TEST_F(ControlsTest, TheOnScreenWheelTurnsWithTheFingerAndComesBackWhenLetGo) {
  Scheme(ControllerType::Mobile, false, true);
  ASSERT_TRUE(controls_->steeringWheel->IsShown());
  EXPECT_FALSE(controls_->steerRight->IsShown());
  const Vec2 centre = At(controls_->steeringWheel);
  // From the top of the wheel a quarter turn round to its right side.
  input().PointerDown(1, centre + Vec2{0, 50});
  Run(kDt);
  for (int i = 1; i <= 9; ++i) {
    // The angle runs clockwise from the top, which is why x takes the sine. Nine steps of 0.1745
    // make 1.57 radians, a quarter turn, and that gives half lock. A simulation step after each
    // move lets the wheel follow the finger piece by piece.
    float a = 0.1745f * static_cast<float>(i);
    input().PointerMove(1, centre + Vec2{50 * std::sin(a), 50 * std::cos(a)});
    Run(kDt);
  }
  EXPECT_NEAR(car_->steerInput, 0.5f, 0.02f);
  input().PointerUp(1, centre + Vec2{50, 0});
  Run(1);
  EXPECT_NEAR(car_->steerInput, 0, 1e-3f);
}

TEST_F(ControlsTest, WithTheKeyboardControllerTheScreenControlsAreOffAndKeysDrive) {
  Scheme(ControllerType::Keyboard, false, false);
  EXPECT_FALSE(controls_->throttlePedal->IsShown());
  // The press lands where the hidden pedal would be and must have no effect.
  input().PointerDown(1, At(controls_->throttlePedal));
  Run(0.2f);
  EXPECT_EQ(car_->throttleInput, 0);
  input().KeyDown("up");
  input().KeyDown("right");
  Run(0.5f);
  EXPECT_EQ(car_->throttleInput, 1);
  EXPECT_EQ(car_->steerInput, 1);
  EXPECT_GT(car_->speed, 5);
}

TEST_F(ControlsTest, AKeyEasesTheWheelToFullLockAndLetsItBackFasterAndTiltTakesTheSamePath) {
  Scheme(ControllerType::Keyboard, false, false);
  input().KeyDown("up");
  Run(2);  // rolling, so full lock is the speed's
  input().KeyUp("up");
  input().KeyDown("right");
  // steerInput is the request and steering() the eased value. A held key takes it to between 0.3
  // and 0.7 in 0.12 s and to full lock by 0.28 s, while the way back to 0 needs no more than 0.14
  // s.
  Run(0.12f);
  EXPECT_GT(car_->steering(), 0.3f);
  EXPECT_LT(car_->steering(), 0.7f);
  Run(0.16f);
  EXPECT_EQ(car_->steering(), 1);
  // A steering value of 1 means the limit for the present speed, so the wheel's angle is compared
  // with SteerLimit() and not with maxSteerAngle.
  EXPECT_NEAR(car_->wheelColliders[0]->steerAngle, car_->SteerLimit(), 0.5f);
  EXPECT_LT(car_->SteerLimit(), car_->maxSteerAngle);  // less lock at speed
  input().KeyUp("right");
  Run(0.14f);
  EXPECT_EQ(car_->steering(), 0);

  // The phone's tilt, tipped at once to full lock, is eased in the same way.
  Scheme(ControllerType::Mobile, true, false);
  input().SetAcceleration({0.45f, 0, -0.9f});
  Run(kDt);
  // The request is at full lock after one step while the eased value is still below 0.3, so the
  // easing lies behind the input and serves keys and tilt alike.
  EXPECT_EQ(car_->steerInput, 1);
  EXPECT_LT(car_->steering(), 0.3f);
  Run(0.3f);
  EXPECT_EQ(car_->steering(), 1);
}

// Notes presses on its object.
struct Tapped : Component {
  int presses = 0;
  void OnPointerPressed() override { ++presses; }
};

TEST_F(DriveTest, APressOutsideTheInterfaceReachesTheObjectUnderTheFinger) {
  engine().Find("CarCamera")->Hide();  // its camera would be the main one
  auto& cam = engine().CreateObject("Eye");
  cam.transform().SetPosition({0, 2, -10});
  cam.Add<Camera>().isMain = true;
  auto& marker = engine().CreateObject("Marker");
  marker.transform().SetPosition({0, 2, 10});
  // A trigger collider is enough to receive a press. The marker is at the camera's height and
  // straight ahead of it, so the middle of the screen points at it.
  marker.Add<SphereCollider>().isTrigger = true;
  auto& tapped = marker.Add<Tapped>();
  Run(kDt);
  Input& in = Input::Of(engine());
  in.PointerDown(1, {640, 360});  // the middle of the 1280 x 720 screen
  // The step between press and release lets the press be handled while the finger is down.
  Run(kDt);
  in.PointerUp(1, {640, 360});
  in.PointerDown(2, {40, 700});  // the sky in the corner
  Run(2 * kDt);
  // Holding the finger through a step counts once, and the press in the corner finds nothing.
  EXPECT_EQ(tapped.presses, 1);
}

}  // namespace
}  // namespace vx::test
