// The small moving things of the shipped world, on the real content as a player meets them: the
// garage's warning beacons blink in turn, the airport's radar turns, and the road arrows scroll
// their own material towards where they lead.
#include <cmath>
#include <string>

#include "CityRun.h"
#include "driving/WorldBehaviours.h"
#include "engine/content/Resources.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"

namespace vx::test {
namespace {

class WorldPropsSessionTest : public CityRun {
 protected:
  LensFlare* Flare(const std::string& path) {
    SceneObject* o = engine().Find(path);
    return o ? o->Get<LensFlare>() : nullptr;
  }
  static float ScrollOf(VX_ScrollingArrow& arrow) {
    return arrow.Get<MeshRenderer>()->material()->GetTextureOffset(Material::kMainTexture).x;
  }
};

TEST_F(WorldPropsSessionTest, TheGarageBeaconsBlinkInTurnEveryHalfSecond) {
  OpenGarage();
  LensFlare* left = Flare("Showroom/Beacons/Left/Flare");
  LensFlare* right = Flare("Showroom/Beacons/Right/Flare");
  ASSERT_TRUE(left && right);
  int toggles = 0;
  bool was = left->enabled();
  for (int i = 0; i < static_cast<int>(3 / kDt); ++i) {
    Frame();
    ASSERT_NE(left->enabled(), right->enabled()) << "one lit, the other dark, at frame " << i;
    toggles += left->enabled() != was;
    was = left->enabled();
  }
  EXPECT_NEAR(toggles, 6, 1) << "three seconds at one switch every half second";
}

TEST_F(WorldPropsSessionTest, TheRadarTurnsAndTheRoadArrowsScrollTowardsWhereTheyLead) {
  OpenGarage();
  PlayToTheCity();
  SceneObject* radar = engine().Find("Airport/Radar");
  ASSERT_NE(radar, nullptr);
  ASSERT_NE(radar->Get<RotateScript>(), nullptr);

  auto arrows = engine().FindComponents<VX_ScrollingArrow>();
  // One strip before each zone a player drives into and before the parkour lots' launch ramps:
  // a handful of draws, as each strip scrolls a material of its own.
  EXPECT_GE(arrows.size(), 12u);
  EXPECT_LE(arrows.size(), 20u);
  std::vector<float> before;
  for (VX_ScrollingArrow* a : arrows) before.push_back(ScrollOf(*a));
  const float yaw = radar->transform().eulerAngles().y;
  Play(1);
  EXPECT_NEAR(std::fmod(radar->transform().eulerAngles().y - yaw + 720, 360.0f), 60, 1)
      << "sixty degrees a second about its mast";
  for (std::size_t i = 0; i < arrows.size(); ++i)
    EXPECT_NEAR(ScrollOf(*arrows[i]) - before[i], 0.8f, 0.02f) << arrows[i]->object().name();
  auto shared = engine().resources().Load<Material>("Missions/Parts/Materials/RoadArrows");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetTextureOffset(Material::kMainTexture).x, 0)
      << "the strips scroll their own instances, never the shared material";

  // The picture's arrows point, and move, towards the strip's local -x: that is where the zone is.
  // Zones of missions still locked are hidden, so they are looked up among all the children.
  SceneObject* signs = engine().Find("MissionSigns");
  SceneObject* zones = engine().Find("MissionZones");
  ASSERT_TRUE(signs && zones);
  int strips = 0;
  for (const auto& sign : signs->children()) {
    const std::string name = sign->name();
    const SceneObject* zone = nullptr;
    for (const auto& z : zones->children())
      if ("To" + z->name() == name) zone = z.get();
    ASSERT_NE(zone, nullptr) << name;
    Vec3 to = zone->transform().position() - sign->transform().position();
    to.y = 0;
    EXPECT_GT(Vec3::Dot(-sign->transform().right(), to.Normalized()), 0.99f) << name;
    ++strips;
  }
  EXPECT_EQ(strips, 12);
}

}  // namespace
}  // namespace vx::test
