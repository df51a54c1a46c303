/*
 * Checks VX_CarMod on real cars: paint shared by copies of a car, glass tint and its opacity,
 * optional interior light and LED, what the first frame sets up, and brake lights driven by the
 * controller's inputs. Colours are assigned through one component and read back through the same
 * or another one, which shows where they are stored.
 */
#include "CarFixture.h"

namespace vx::test {
namespace {

TEST_F(CarTest, PaintOnOneCopyShowsOnEveryCopyOfTheSameCarOnly) {
  SceneObject& a = Car("VX_Falcon", {0, 0.2f, 0});
  SceneObject& b = Car("VX_Falcon", {6, 0.2f, 0});
  SceneObject& other = Car("VX_Stinger", {12, 0.2f, 0});
  // Read before painting, as the value the other model must still have afterwards.
  const Color otherBody = Mod(other).GetBodyColor();
  Mod(a).AssignBodyColor({0.2f, 0.4f, 0.6f, 1});
  Mod(a).AssignMatteColor({0.9f, 0.9f, 0.1f, 1});
  EXPECT_EQ(Mod(b).GetBodyColor(), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(Mod(b).GetAccessoriesColor(), Color(0.9f, 0.9f, 0.1f, 1));
  EXPECT_EQ(Mod(other).GetBodyColor(), otherBody);
  // A car made later (the one the driving scene spawns) shows it too.
  engine().Destroy(&a);
  engine().Destroy(&b);
  // Lets the removals take place, so the next car is made with no painted copy left to take the
  // colour from.
  engine().Step(0.02f);
  EXPECT_EQ(Mod(Car("VX_Falcon")).GetBodyColor(), Color(0.2f, 0.4f, 0.6f, 1));
}

// AssignGlassColor ignores the alpha it is given and uses the one kept in tempGlassAlpha, which
// AssignGlassAlpha sets. So 0.9 becomes 0 at first, and after an opacity of 0.6 has been set, a
// tint passed with 0.1 still comes out at 0.6.
TEST_F(CarTest, GlassTintKeepsTheOpacityLastSetWithTheAlphaOperation) {
  SceneObject& car = Car("VX_Stinger");
  VX_CarMod& m = Mod(car);
  m.AssignGlassColor({0.3f, 0.3f, 0.3f, 0.9f});  // fresh: no opacity set yet
  EXPECT_EQ(m.GetWindowTintColor(), Color(0.3f, 0.3f, 0.3f, 0));
  m.AssignGlassAlpha({0.1f, 0.2f, 0.3f, 0.6f});
  EXPECT_EQ(m.GetWindowTintColor(), Color(0.1f, 0.2f, 0.3f, 0.6f));
  EXPECT_FLOAT_EQ(m.tempGlassAlpha, 0.6f);
  m.AssignGlassColor({0.8f, 0, 0, 0.1f});
  EXPECT_EQ(m.GetWindowTintColor(), Color(0.8f, 0, 0, 0.6f));
}

struct OptionalPartCase {
  const char* car;
  bool interior, led;
};

class OptionalPartTest : public CarTest, public ::testing::WithParamInterface<OptionalPartCase> {};

// On a car without the part, assigning must do nothing and the getters return fixed colours: white
// for the interior light, black for the LED.
TEST_P(OptionalPartTest, InteriorLightAndLedWorkWhereTheCarHasThemAndAreInertWhereNot) {
  SceneObject& car = Car(GetParam().car);
  VX_CarMod& m = Mod(car);
  EXPECT_EQ(m.InteriorAvailable(), GetParam().interior);
  EXPECT_EQ(m.LEDAvailable(), GetParam().led);
  m.AssignInteriorLight({0.5f, 0.1f, 0.9f, 1});
  m.AssignLED({0.2f, 1, 0.3f, 1});
  // Called after assigning to show that it keeps the assigned LED colour. Further down it also has
  // to bring back a hidden LED.
  m.RevertLED();
  EXPECT_EQ(m.GetInteriorLightColor(),
            GetParam().interior ? Color(0.5f, 0.1f, 0.9f, 1) : Color::White());
  EXPECT_EQ(m.GetLEDColor(), GetParam().led ? Color(0.2f, 1, 0.3f, 1) : Color::Black());
  if (GetParam().led) {
    m.LED->object().Hide();
    m.RevertLED();
    EXPECT_TRUE(m.LED->object().IsShown());
  }
}

INSTANTIATE_TEST_SUITE_P(Cars, OptionalPartTest,
                         ::testing::Values(OptionalPartCase{"VX_Falcon", true, true},
                                           OptionalPartCase{"VX_Stinger", false, true},
                                           OptionalPartCase{"VX_Titan", true, false}),
                         [](const auto& info) { return std::string(info.param.car); });

TEST_F(CarTest, StartingHidesTheShadowShowsTheLedAndTakesTheController) {
  SceneObject& car = Car("VX_Falcon");
  VX_CarMod& m = Mod(car);
  // Hidden on purpose, so that seeing it shown later proves the first frame did it.
  m.LED->object().Hide();
  EXPECT_TRUE(m.shadow->IsShown());
  Frame();
  EXPECT_FALSE(m.shadow->IsShown());
  EXPECT_TRUE(m.LED->object().IsShown());
  EXPECT_EQ(m.carController, &Controller(car));
}

TEST_F(CarTest, BrakeLightsFollowTheBrakeAndHandbrakeInputsInTheSameFrame) {
  SceneObject& car = Car("VX_Stinger");
  VX_CarMod& m = Mod(car);
  VehicleController& c = Controller(car);
  // The brake values below are written straight into the controller, as its outside input.
  c.externalInput = true;
  struct Case {
    float brake, handbrake;
    bool lit;
  };
  // All cases run on one car in turn, so each unlit case after a lit one also checks that the
  // lights go out again. A brake of 0.01 is already enough.
  for (Case k : {Case{0, 0, false}, Case{0.01f, 0, true}, Case{0, 0, false}, Case{0, 1, true},
                 Case{1, 1, true}, Case{0, 0, false}}) {
    c.brakeInput = k.brake;
    c.handbrakeInput = k.handbrake;
    Frame();
    EXPECT_EQ(m.brakeLightGroup->IsShown(), k.lit) << k.brake << " " << k.handbrake;
  }
  // With the reference cleared (as the showroom does), whatever state it has stays.
  m.brakeLightGroup->Show();
  // The group can now only be reached by name, and the frame must neither change it nor fail on
  // the null reference.
  m.brakeLightGroup = nullptr;
  Frame();
  EXPECT_TRUE(car.FindChild("BrakeLights")->IsShown());
}

}  // namespace
}  // namespace vx::test
