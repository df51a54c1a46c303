/*
 * Checks how wheels are fitted to cars and altered: swapping templates, mirroring rear calipers,
 * changing rim size with its tyre, and colouring rims and calipers. VehicleCustomizer works on all
 * wheels of a controller, and FittedWheel finds the VX_Wheel under one wheel model. Replaced parts
 * are only marked at first and leave with the next frame, so tests run a frame before counting
 * children. Colours live in materials shared by a wheel template, so they reach other cars as
 * well.
 */
#include "CarFixture.h"

namespace vx::test {
namespace {

TEST_F(CarTest, ChangeWheelsLeavesExactlyOneFittedWheelOfTheLastTemplateUnderEachModel) {
  for (const char* name : {"VX_Falcon", "VX_Stinger", "VX_Titan"}) {
    SceneObject& car = Car(name);
    VehicleController& c = Controller(car);
    VehicleCustomizer::ChangeWheels(&c, Wheel(0), 1);
    VehicleCustomizer::ChangeWheels(&c, Wheel(3), 2);  // at once, before the old ones are gone
    // Removes the wheels replaced above. Before it, a model may still hold old ones beside the
    // new.
    Frame();
    for (Transform* m : Models(c)) {
      ASSERT_EQ(m->childCount(), 1) << name;
      EXPECT_EQ(m->child(0)->object().name(), Wheel(3)->root().name()) << name;
      // Placed at the model's pose, and the car template's own wheel mesh no longer drawn.
      EXPECT_LT(Vec3::Distance(m->child(0)->position(), m->position()), 1e-4f);
      // Not each model need have a mesh of its own; where there is one, it must be off or two
      // wheels would be drawn in one place.
      if (auto* own = m->object().Get<MeshRenderer>()) {
        EXPECT_FALSE(own->enabled()) << name;
      }
    }
    // Each collider carries its fitted wheel's disk.
    for (WheelCollider* w : c.wheelColliders)
      EXPECT_EQ(w->diskSlot, VehicleCustomizer::FittedWheel(w->wheelModel)->disk);
    engine().Destroy(&car);
  }
}

TEST_F(CarTest, RearCalipersAreMirroredFrontToBackAndTheFrontOnesStayAsModelled) {
  SceneObject& car = Car("VX_Stinger");
  VehicleController& c = Controller(car);
  VehicleCustomizer::ChangeWheels(&c, Wheel(1), 0);
  // The template's own caliper is the reference, since the fitted copies at the rear are altered.
  const Transform& modelled = Wheel(1)->root().FindChild("Disk/Caliper")->transform();
  const Vec3 p = modelled.localPosition(), e = modelled.localEulerAngles();
  for (std::size_t i = 0; i < c.wheelColliders.size(); ++i) {
    const Transform& t =
        VehicleCustomizer::FittedWheel(c.wheelColliders[i]->wheelModel)->caliper->transform();
    // The colliders are ordered with the front pair first, so indexes 2 and 3 are the rear. There
    // z, the z scale and the x angle change sign, while the height stays.
    const bool rear = i >= 2;
    EXPECT_NEAR(t.localPosition().z, rear ? -p.z : p.z, 1e-5f) << i;
    EXPECT_NEAR(t.localPosition().y, p.y, 1e-5f) << i;
    EXPECT_NEAR(t.localScale().z, rear ? -1.0f : 1.0f, 1e-5f) << i;
    // Both sides are wrapped because one rotation can be read as -10 or as 350 degrees.
    EXPECT_NEAR(WrapDegrees(t.localEulerAngles().x), WrapDegrees(rear ? -e.x : e.x), 1e-3f) << i;
  }
}

TEST_F(CarTest, RimSizeScalesTheRimAcrossAndFitsAFreshTyreOfThatSize) {
  SceneObject& car = Car("VX_Falcon");
  VehicleController& c = Controller(car);
  VehicleCustomizer::ChangeWheels(&c, Wheel(2), 0);
  auto sizes = VX_RimSize::Instance(engine());
  // Index 3 is used below, so the list needs at least four entries.
  ASSERT_GE(sizes->sizeList.size(), 4u);
  VX_Wheel* w = VehicleCustomizer::FittedWheel(c.frontRightWheelTransform);
  // The rim's x scale is its width and must survive. Only y and z, the directions across the
  // wheel's face, take the new size.
  const float width = w->rim->transform().localScale().x;
  SceneObject* oldTyre = w->tire;
  oldTyre->transform().SetLocalPosition({0.3f, 0.1f, 0});  // disturbed, to be sure it is new
  VehicleCustomizer::ChangeRimSize(&c, 3);
  for (Transform* m : Models(c)) {
    VX_Wheel* fitted = VehicleCustomizer::FittedWheel(m);
    const Vec3 s = fitted->rim->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, width);
    EXPECT_FLOAT_EQ(s.y, sizes->sizeList[3].scale);
    EXPECT_FLOAT_EQ(s.z, sizes->sizeList[3].scale);
    const Transform& t = fitted->tire->transform();
    EXPECT_EQ(t.parent(), &fitted->transform());
    // The new tyre sits at its parent's origin with no turn or scale, so nothing of the disturbed
    // pose above is carried over.
    EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
    EXPECT_NEAR(Quat::Angle(t.localRotation(), Quat()), 0, 1e-3f);
    EXPECT_EQ(fitted->tire->name(), sizes->sizeList[3].tire->root().name());
  }
  // Checked before the frame runs, while the old tyre is marked but its pointer can still be used.
  EXPECT_TRUE(oldTyre->dying());
  Frame();
  // The wheel template stays; only rims and tyres changed.
  EXPECT_EQ(VehicleCustomizer::FittedWheel(c.frontLeftWheelTransform)->object().name(),
            Wheel(2)->root().name());
}

TEST_F(CarTest, RimAndCaliperColoursGoToTheTemplatesSharedMaterials) {
  SceneObject& a = Car("VX_Falcon", {0, 0.2f, 0});
  SceneObject& b = Car("VX_Titan", {6, 0.2f, 0});
  SceneObject& other = Car("VX_Stinger", {12, 0.2f, 0});
  // Cars a and b get the same wheel template and the third car another one, so a colour set on a
  // must show on b but not on the third.
  VehicleCustomizer::ChangeWheels(&Controller(a), Wheel(4), 1);
  VehicleCustomizer::ChangeWheels(&Controller(b), Wheel(4), 2);
  VehicleCustomizer::ChangeWheels(&Controller(other), Wheel(5), 1);
  const Color otherRim = Mod(other).GetRimColor();

  VehicleCustomizer::ChangeWheelColor(&Controller(a), {0.1f, 0.9f, 0.2f, 1});
  VehicleCustomizer::ChangeCaliperColor(&Controller(a), {0.9f, 0.1f, 0.6f, 1});
  for (Transform* m : Models(Controller(b))) {
    EXPECT_EQ(VehicleCustomizer::FittedWheel(m)->GetRimColor(), Color(0.1f, 0.9f, 0.2f, 1));
    EXPECT_EQ(VehicleCustomizer::FittedWheel(m)->GetCaliperColor(), Color(0.9f, 0.1f, 0.6f, 1));
  }
  EXPECT_EQ(Mod(b).GetRimColor(), Color(0.1f, 0.9f, 0.2f, 1));
  EXPECT_EQ(Mod(other).GetRimColor(), otherRim);  // another wheel template keeps its colour

  // The same materials are reached through VX_CarMod, this time from b to a.
  Mod(b).AssignRimColor({1, 1, 0, 1});
  Mod(b).AssignCaliperColor({0, 0, 1, 1});
  EXPECT_EQ(Mod(a).GetRimColor(), Color(1, 1, 0, 1));
  EXPECT_EQ(Mod(a).GetCaliperColor(), Color(0, 0, 1, 1));
}

TEST_F(CarTest, ChangeWheelsClearsTheSleepingFlagAndACarWithoutCollidersGetsOnlyThat) {
  SceneObject& car = Car("VX_Falcon");
  VehicleController& c = Controller(car);
  VehicleCustomizer::ChangeWheels(&c, Wheel(0), 1);
  // Six seconds in steps of 0.02 s, which is 300 steps.
  engine().Run(6, 0.02f);  // settles and rests
  EXPECT_TRUE(c.sleeping);
  VehicleCustomizer::ChangeWheels(&c, Wheel(1), 1);
  EXPECT_FALSE(c.sleeping);

  auto& bare = engine().CreateObject("Bare");
  auto& bc = bare.Add<VehicleController>();
  auto& model = engine().CreateObject("Model", &bare);
  // The model is assigned although the controller has no wheel colliders, so a wheel fitted by
  // mistake would be seen as its child.
  bc.frontLeftWheelTransform = &model.transform();
  bc.sleeping = true;
  VehicleCustomizer::ChangeWheels(&bc, Wheel(0), 1);
  EXPECT_FALSE(bc.sleeping);
  EXPECT_EQ(model.childCount(), 0);
}

// Goes through the real content, so a new catalogue entry must have a VX_Wheel with all four parts
// and a renderer on the rim, and a new rim size must have a tyre.
TEST_F(CarTest, WheelsOfTheCatalogueAndSizesOfTheListAreUsable) {
  auto catalogue = WheelCatalog::Instance(engine());
  ASSERT_GE(catalogue->wheels.size(), 6u);
  for (auto& e : catalogue->wheels) {
    ASSERT_TRUE(e.wheel);
    auto* w = e.wheel->root().Get<VX_Wheel>();
    ASSERT_NE(w, nullptr) << e.wheel->resourcePath();
    EXPECT_NE(w->rim, nullptr);
    EXPECT_NE(w->caliper, nullptr);
    EXPECT_NE(w->tire, nullptr);
    EXPECT_NE(w->disk, nullptr);
    EXPECT_NE(w->rim->Get<MeshRenderer>(), nullptr);
  }
  EXPECT_EQ(catalogue->wheels[0].price.amount, 0);  // the starting wheel is free
  for (auto& s : VX_RimSize::Instance(engine())->sizeList) EXPECT_TRUE(s.tire);
  // Loading the catalogue and the list must not have logged an error either.
  for (auto& l : engine().log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(CarTest, ABadRimSizeOrAWheelWithoutItsComponentChangesNothing) {
  SceneObject& car = Car("VX_Falcon");
  VehicleController& c = Controller(car);
  VehicleCustomizer::ChangeWheels(&c, Wheel(0), 1);
  VX_Wheel* w = VehicleCustomizer::FittedWheel(c.frontLeftWheelTransform);
  SceneObject* tyre = w->tire;
  // Far outside the size list: the call logs the index and returns with the old tyre in place.
  w->ChangeRimSize(99);
  EXPECT_EQ(w->tire, tyre);
  EXPECT_TRUE(engine().log().Contains("VX_Wheel.ChangeRimSize: no rim size 99"));
  VehicleCustomizer::ChangeWheels(&c, nullptr, 1);
  VehicleCustomizer::ChangeWheels(nullptr, Wheel(0), 1);
  // The same pointer, not just an equal wheel, shows that neither call above refitted anything.
  EXPECT_EQ(VehicleCustomizer::FittedWheel(c.frontLeftWheelTransform), w);
}

}  // namespace
}  // namespace vx::test
