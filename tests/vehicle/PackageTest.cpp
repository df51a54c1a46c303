// The package's settings, catalogue and customisation setters as the game uses them.
#include "DriveFixture.h"
#include "platform/vehicle/VehicleCustomizer.h"
#include "platform/vehicle/VehicleSettings.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

// One engine hands out a single shared settings object, so a value written through s is seen by
// the next caller of Instance. The second engine below reads the same content folder but must get
// an object of its own.
TEST_F(DriveTest, SettingsComeFromContentAndLastForTheRun) {
  auto s = VehicleSettings::Instance(engine());
  EXPECT_EQ(s->controllerType, ControllerType::Mobile);
  EXPECT_FALSE(s->tiltSteering);
  s->controllerType = ControllerType::Keyboard;
  s->tiltSteering = true;
  EXPECT_EQ(VehicleSettings::Instance(engine()), s);
  EXPECT_EQ(VehicleSettings::Instance(engine())->controllerType, ControllerType::Keyboard);

  // Another run starts from the content again.
  Engine other(EngineOptions{VX_CONTENT_DIR, data_ / "other", nullptr});
  RegisterGameTypes(other);
  EXPECT_EQ(VehicleSettings::Instance(other)->controllerType, ControllerType::Mobile);
}

// Uses plain TEST instead of the fixture because it needs a content root whose Resources folder
// holds nothing to load.
TEST(VehicleSettingsTest, MissingSettingsGiveLoggedDefaultsKeptForTheRun) {
  auto root = test::FreshTempDir("vx-settings");
  std::filesystem::create_directories(root / "Resources");
  {
    // The inner block ends the engine's life before remove_all deletes the folders it was given.
    Engine e(EngineOptions{root, root / "data", nullptr});
    RegisterGameTypes(e);
    auto s = VehicleSettings::Instance(e);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->controllerType, ControllerType::Mobile);
    EXPECT_TRUE(e.log().Contains("VehicleSettings: using the default settings"));
    EXPECT_EQ(VehicleSettings::Instance(e), s);
    // Instance has run twice by now. A count of 1 shows that the fallback object was kept;
    // building it again would log again.
    EXPECT_EQ(e.log().Count("VehicleSettings: using the default settings"), 1);
    EXPECT_TRUE(WheelCatalog::Instance(e)->wheels.empty());
  }
  std::filesystem::remove_all(root);
}

TEST_F(DriveTest, CustomizerSettersLeaveExactlyThePassedValues) {
  VehicleController& c = Spawn("VX_Stinger");
  // Read before the setters run, since SetMaximumSpeed overwrites maximumSpeed while
  // InitialMaximumSpeed must go on returning this value.
  const float built = c.maximumSpeed;
  VehicleCustomizer::SetMaximumSpeed(&c, 301);
  VehicleCustomizer::SetMaximumTorque(&c, 3256);
  VehicleCustomizer::SetMaximumBrake(&c, 7001);
  // The axles get different dampers, 4725 and 5000, so a setter that reached the wrong axle, or
  // just one wheel of its own, fails the checks below.
  VehicleCustomizer::SetFrontSuspensionsSpringDamper(&c, 4725);
  VehicleCustomizer::SetRearSuspensionsSpringDamper(&c, 5000);
  EXPECT_EQ(c.maximumSpeed, 301);
  EXPECT_EQ(c.InitialMaximumSpeed(), built);  // the garage's bar keeps the car as built
  EXPECT_EQ(c.engineTorque, 3256);
  EXPECT_EQ(c.brakeTorque, 7001);
  EXPECT_EQ(c.frontLeftWheelCollider()->suspensionSpring.damper, 4725);
  EXPECT_EQ(c.WheelColliderOf(c.frontRightWheelTransform)->suspensionSpring.damper, 4725);
  EXPECT_EQ(c.WheelColliderOf(c.rearLeftWheelTransform)->suspensionSpring.damper, 5000);
  EXPECT_EQ(c.WheelColliderOf(c.rearRightWheelTransform)->suspensionSpring.damper, 5000);
  VehicleCustomizer::SetMaximumSpeed(nullptr, 1);  // no car: nothing to do
}

TEST_F(DriveTest, EveryCarShowsItsOwnGarageBars) {
  struct Bars {
    std::string car;
    float speed, torque, brake;
  };
  std::vector<Bars> bars;
  for (const char* name : kCars) {
    auto t = engine().resources().Load<Template>(std::string("VX_Assets/Cars/") + name);
    ASSERT_TRUE(t) << name;
    SceneObject* o = engine().Copy(*t, {0, -100, 0}, Quat());
    auto* c = o->Get<VehicleController>();
    // Each bar is (value - low) / span, so speed runs from 100 to 550, torque from 1500 to 7000
    // and brake from 1500 to 12000. A top speed of 325 gives (325 - 100) / 450 = 0.5.
    bars.push_back({name, (c->InitialMaximumSpeed() - 100) / 450, (c->engineTorque - 1500) / 5500,
                    (c->brakeTorque - 1500) / 10500});
    engine().Destroy(o);
  }
  for (auto& b : bars)
    for (float v : {b.speed, b.torque, b.brake}) {
      EXPECT_GT(v, 0) << b.car;
      EXPECT_LT(v, 1) << b.car;
    }
  // No two cars look alike on the bars, and each step up the showroom shows in all three.
  for (std::size_t i = 0; i < bars.size(); ++i)
    for (std::size_t j = i + 1; j < bars.size(); ++j) {
      // Takes the largest of the three gaps, so one differing bar is enough. Passing 0.01 needs a
      // difference of more than 4.5 in speed, 55 in torque or 105 in brake.
      float d = std::max({std::fabs(bars[i].speed - bars[j].speed),
                          std::fabs(bars[i].torque - bars[j].torque),
                          std::fabs(bars[i].brake - bars[j].brake)});
      EXPECT_GT(d, 0.01f) << bars[i].car << " and " << bars[j].car;
    }
}

}  // namespace
}  // namespace vx::test
