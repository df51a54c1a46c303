// The shipped car, wheel and rim-size catalogues: they load without a single error line, and
// every index a car starts with points into its list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "core/GameTypes.h"
#include "core/VX_Cars.h"
#include "core/VX_Decals.h"
#include "core/VX_RimSize.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VX_Wheel.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"

namespace vx {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so every test loads the lists afresh. A failed
  // load may leave a null pointer here, which is why the tests first assert the ones they use.
  CatalogueTest() : engine_(EngineOptions{VX_CONTENT_DIR, "/tmp/vx-catalogue-data", nullptr}) {
    RegisterGameTypes(engine_);
    cars_ = engine_.resources().Load<VX_Cars>("VX_Assets/VX_Cars");
    wheels_ = WheelCatalog::Instance(engine_);
    rims_ = VX_RimSize::Instance(engine_);
    decals_ = engine_.resources().Load<VX_Decals>("VX_Assets/VX_Decals");
  }
  // Runs after the test body, so an error line logged while loading fails the test even when its
  // own checks pass.
  void TearDown() override {
    for (const auto& l : engine_.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }

  // Declared first and so destroyed last: the loaded lists let go of their assets while the engine
  // still stands.
  Engine engine_;
  std::shared_ptr<VX_Cars> cars_;
  std::shared_ptr<WheelCatalog> wheels_;
  std::shared_ptr<VX_RimSize> rims_;
  std::shared_ptr<VX_Decals> decals_;
};

TEST_F(CatalogueTest, TwelveCarsInAShowroomOrderWithTwoFree) {
  ASSERT_TRUE(cars_);
  ASSERT_EQ(cars_->cars.size(), 12u);
  std::vector<int> order;
  std::set<const Template*> templates;
  std::set<std::string> names;
  int free = 0;
  for (const auto& c : cars_->cars) {
    SCOPED_TRACE(c.Name);
    order.push_back(c.viewIndex);
    // Ends the test on a null template, since the lines below go through the pointer.
    ASSERT_TRUE(c.car);
    templates.insert(c.car.get());
    names.insert(c.Name);
    // Adds 1 for a price of zero; two cars have to be free.
    free += c.price.amount == 0;
    EXPECT_GE(c.price.amount, 0);
    EXPECT_GE(c.initialUpgradeCostMultiplier, 1);
    EXPECT_LE(c.initialUpgradeCostMultiplier, 5);
    // The template is a drivable car with a surface for every paint the garage sells.
    const SceneObject& root = c.car->root();
    const auto* controller = root.Get<VehicleController>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->wheelColliders.size(), 4u);
    const auto* mod = root.Get<VX_CarMod>();
    ASSERT_TRUE(mod);
    EXPECT_TRUE(mod->carBody && mod->carGlass && mod->carMatte);
    for (const VX_Price* p :
         {&c.bodyPaintPrice, &c.accessoriesPaintPrice, &c.rimPaintPrice, &c.caliperPaintPrice,
          &c.windowTintPrice, &c.interiorLightPrice, &c.LEDPrice})
      EXPECT_GT(p->amount, 0);
  }
  // Once sorted, the 12 indices must read 0 to 11, so a gap or a duplicate shows at the first
  // place that is off.
  std::sort(order.begin(), order.end());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(free, 2);
  // Each car its own template: paint lives in a template's shared materials.
  EXPECT_EQ(templates.size(), 12u);
  EXPECT_EQ(names.size(), 12u);
}

TEST_F(CatalogueTest, EveryStartingLookPointsIntoItsListsAndNoTwoCarsLookAlike) {
  ASSERT_TRUE(cars_ && wheels_ && rims_ && decals_);
  // Exact red, green and blue as the key: cars that share all three fall together and leave the
  // set smaller than the list.
  std::set<std::tuple<float, float, float>> bodies;
  for (const auto& c : cars_->cars) {
    SCOPED_TRACE(c.Name);
    EXPECT_GE(c.initialWheelIndex, 0);
    // Cast to int because an index of -1 against the unsigned size would compare as a huge number.
    EXPECT_LT(c.initialWheelIndex, static_cast<int>(wheels_->wheels.size()));
    EXPECT_GE(c.initialRimSizeIndex, 0);
    EXPECT_LT(c.initialRimSizeIndex, static_cast<int>(rims_->sizeList.size()));
    // The profile truncates the decal vector to its two indices.
    const int decal = static_cast<int>(c.initialDecal.x);
    const int pattern = static_cast<int>(c.initialDecal.y);
    // ASSERT here, as the decal picks the list in the pattern check: (3, 1) means pattern 1 of
    // decal 3, and a 3 past the end would read outside the vector.
    ASSERT_GE(decal, 0);
    ASSERT_LT(decal, static_cast<int>(decals_->decals.size()));
    EXPECT_GE(pattern, 0);
    EXPECT_LT(pattern, static_cast<int>(
                           decals_->decals[static_cast<std::size_t>(decal)].decalPatterns.size()));
    // Tint strength within what the showroom keeps (0.3 to 0.8).
    EXPECT_GE(c.initialWindowTintColor.a, 0.3f);
    EXPECT_LE(c.initialWindowTintColor.a, 0.8f);
    EXPECT_EQ(c.initialBodyColor.a, 1);
    bodies.insert({c.initialBodyColor.r, c.initialBodyColor.g, c.initialBodyColor.b});
  }
  EXPECT_EQ(bodies.size(), cars_->cars.size());
}

TEST_F(CatalogueTest, ThirtyWheelModelsAndTheRimSizes) {
  ASSERT_TRUE(wheels_ && rims_);
  ASSERT_EQ(wheels_->wheels.size(), 30u);
  // 30 entries and 30 different pointers: no model is listed twice.
  std::set<const Template*> templates;
  for (std::size_t i = 0; i < wheels_->wheels.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& w = wheels_->wheels[i];
    ASSERT_TRUE(w.wheel);
    templates.insert(w.wheel.get());
    const auto* wheel = w.wheel->root().Get<VX_Wheel>();
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->rim && wheel->caliper && wheel->disk);
  }
  EXPECT_EQ(templates.size(), 30u);
  ASSERT_GE(rims_->sizeList.size(), 4u);
  // Starting from 0 makes the first scale positive, and the strict comparison rules out two equal
  // sizes.
  float last = 0;
  for (const auto& s : rims_->sizeList) {
    EXPECT_TRUE(s.tire);
    EXPECT_GT(s.scale, last);  // growing sizes
    last = s.scale;
  }
}

}  // namespace
}  // namespace vx
