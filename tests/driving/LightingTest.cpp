// Day and night: the switch applies the whole preset of the other state, the street lights come
// on only at night, a preset value in between holds the switch, and area sets toggle.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"

namespace vx::test {
namespace {

// Checks the day and night switch against presets the tests choose themselves. City opens the
// scene, replaces the game manager's preset lists with known values and has the lamps built; the
// tests then switch by the HUD button or by calling DayNightShift directly. In the paired lists
// index 0 is day and index 1 is night, and dayNightAmount is 0 or 1 to match. ExpectPreset
// compares the whole state with one side of those pairs.
const Color kDaySun{1, 0.95f, 0.9f}, kNightSun{0.2f, 0.25f, 0.4f};
const Color kDayGlow{0, 0, 0}, kNightGlow{1, 0.8f, 0.5f};

class LightingTest : public CityFixture {
 protected:
  // The city with a preset of each kind and two lamp groups of two stands each (one empty).
  VX_GameManager& City() {
    VX_GameManager& g = OpenCity();
    Frames(1);
    g.sunLightTransition = {kDaySun, kNightSun};
    g.LCBuildingMat = std::make_shared<Material>();
    g.LCBuildingMatEmmision = {kDayGlow, kNightGlow};
    for (const char* name : {"DayProbes", "NightProbes"})
      g.reflectionProbes_DN.push_back(&engine_->CreateObject(name));
    // By day only probe 0 is shown, so the scene starts out matching the day preset.
    g.reflectionProbes_DN[1]->Hide();
    g.skyBoxes = {std::make_shared<Material>("Sky"), std::make_shared<Material>("Sky")};
    g.dayAmbientColors = {{0.5f, 0.5f, 0.6f}, {0.4f, 0.4f, 0.4f}, {0.2f, 0.2f, 0.2f}};
    g.nightAmbientColors = {{0.05f, 0.05f, 0.1f}, {0.04f, 0.04f, 0.06f}, {0.02f, 0.02f, 0.02f}};
    auto lamp = std::make_unique<SceneObject>(*engine_, "Lamp");
    lamp->transform().SetLocalPosition({0, 5, 0});
    lamp->Add<Light>();
    // The template takes over the lamp object, and both groups share that one template.
    auto lampTemplate = std::make_shared<Template>(std::move(lamp));
    for (int group = 0; group < 2; ++group) {
      CityLights lights;
      lights.lightTemplate = lampTemplate;
      for (int i = 0; i < 2; ++i) {
        SceneObject& stand = engine_->CreateObject("Stand");
        // The stands sit at x 0 and 10, z 0 and 30, so no two share a place and a lamp hung on the
        // wrong stand fails the position check.
        stand.transform().SetPosition({10.0f * i, 0, 30.0f * group});
        lights.lightStands.push_back(&stand.transform());
      }
      // The empty stand goes last, so that lamp i of a group still belongs to stand i; the
      // placement test pairs them by index.
      lights.lightStands.push_back(nullptr);
      g.cityLights.push_back(lights);
    }
    // This comes after the groups are filled, because it creates the lamp instances from the
    // stands listed by then.
    g.SetupNightElements();
    return g;
  }
  std::vector<SceneObject*> Lamps(const VX_GameManager& g) {
    std::vector<SceneObject*> all;
    for (const auto& group : g.cityLights)
      all.insert(all.end(), group.lightInstances.begin(), group.lightInstances.end());
    return all;
  }
  void ExpectPreset(VX_GameManager& g, bool night) {
    const RenderSettings& r = RenderSettings::Of(*engine_);
    EXPECT_EQ(g.dayNightAmount, night ? 1 : 0);
    EXPECT_EQ(g.sun->color, night ? kNightSun : kDaySun);
    EXPECT_EQ(g.nightCarSun->enabled(), night);
    EXPECT_EQ(g.LCBuildingMat->GetColor("_EmissionColor"), night ? kNightGlow : kDayGlow);
    EXPECT_EQ(g.reflectionProbes_DN[0]->IsShown(), !night);
    EXPECT_EQ(g.reflectionProbes_DN[1]->IsShown(), night);
    EXPECT_EQ(r.skyMaterial(), g.skyBoxes[night ? 1 : 0]);
    const auto& ambient = night ? g.nightAmbientColors : g.dayAmbientColors;
    EXPECT_EQ(r.ambient().sky, ambient[0]);
    EXPECT_EQ(r.ambient().equator, ambient[1]);
    EXPECT_EQ(r.ambient().ground, ambient[2]);
    for (SceneObject* lamp : Lamps(g)) EXPECT_EQ(lamp->IsShown(), night);
  }
};

TEST_F(LightingTest, LampsAreBuiltHiddenOnTheirStandsOnly) {
  VX_GameManager& g = City();
  // Two groups of two real stands make four lamps; the null entry in each group adds none.
  ASSERT_EQ(Lamps(g).size(), 4u) << "the empty stands get none";
  for (const auto& group : g.cityLights)
    for (std::size_t i = 0; i < group.lightInstances.size(); ++i) {
      SceneObject* lamp = group.lightInstances[i];
      EXPECT_FALSE(lamp->IsShown());
      EXPECT_EQ(lamp->parent(), &group.lightStands[i]->object());
      // The template's own placement, taken relative to the stand.
      EXPECT_EQ(lamp->transform().position(), group.lightStands[i]->position() + Vec3(0, 5, 0));
    }
}

TEST_F(LightingTest, TheSwitchAppliesTheWholeOtherPresetAndTwoSwitchesEndByDay) {
  VX_GameManager& g = City();
  // The first press takes the amount from 0 to 1 and the second takes it back to 0, with every
  // part of the preset checked after each.
  Press("GameCanvas/DayNight");
  ExpectPreset(g, true);
  Press("GameCanvas/DayNight");
  ExpectPreset(g, false);
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(LightingTest, AnAmountInBetweenHoldsTheSwitch) {
  VX_GameManager& g = City();
  // The switch acts only from a full 0 or 1. At 0.5 the call must leave the amount, the sun and
  // the lamps as they were.
  g.dayNightAmount = 0.5f;
  const Color sun = g.sun->color;
  g.DayNightShift();
  EXPECT_EQ(g.dayNightAmount, 0.5f);
  EXPECT_EQ(g.sun->color, sun);
  for (SceneObject* lamp : Lamps(g)) EXPECT_FALSE(lamp->IsShown());
}

TEST_F(LightingTest, AShortPresetKeepsTheSceneValuesItLacks) {
  VX_GameManager& g = City();
  const Color sun = g.sun->color;
  g.sunLightTransition.clear();
  // With one sky left there is a day entry but no index 1 for night, and the sun list is empty.
  // The switch has to pass over the missing entries and still finish: the amount reaches 1 and the
  // lamps come on.
  g.skyBoxes.resize(1);
  g.DayNightShift();
  EXPECT_EQ(g.sun->color, sun);
  EXPECT_EQ(g.dayNightAmount, 1);
  for (SceneObject* lamp : Lamps(g)) EXPECT_TRUE(lamp->IsShown());
}

TEST_F(LightingTest, ToggleAreaTwiceRestoresTheSetAndAMissingIndexIsRefused) {
  VX_GameManager& g = City();
  SceneObject& area = engine_->CreateObject("Downtown");
  g.areaSets = {&area};
  g.ToggleArea(0);
  EXPECT_FALSE(area.IsShown());
  g.ToggleArea(0);
  EXPECT_TRUE(area.IsShown());
  // With a single set only index 0 exists, so 3 is out of range and is answered with a logged
  // error. Since that is the only error expected, the two valid toggles must have logged none.
  g.ToggleArea(3);
  EXPECT_THAT(Errors(), ::testing::ElementsAre(::testing::HasSubstr("no area set 3")));
}

}  // namespace
}  // namespace vx::test
