/*
 * Loads one scene written as JSON and follows its parts into the engine: sky and ambient colours
 * into RenderSettings, lights, flare and cameras onto their objects. It then takes the main camera
 * and checks that its two projections, world to screen and screen to ray, undo each other.
 */
#include "engine/graphics/Camera.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

TEST_F(ModelTest, SceneAuthorsItsLightingCamerasAndSwitchedOffParts) {
  Write("Resources/Sky/Night.json", R"({"type": "Material", "shader": "Sky"})");
  Scene* s = LoadScene("City", R"([
    {"name": "Lighting", "components": [{"type": "SceneLighting", "skyMaterial": "Sky/Night",
       "ambientSky": [0.1, 0.2, 0.3], "ambientEquator": [0.4, 0.5, 0.6], "ambientGround": "#000000"}]},
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "kind": "directional"}]},
    {"name": "NightSun", "components": [{"type": "Light", "kind": "spot", "enabled": false}]},
    {"name": "Flare", "components": [{"type": "LensFlare", "brightness": 2, "enabled": false}]},
    {"name": "Eye", "position": [0, 2, -10], "components": [{"type": "Camera", "main": true, "farClip": 300}]},
    {"name": "Other", "components": [{"type": "Camera"}]}
  ])");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  auto& rs = *engine().system<RenderSettings>();
  EXPECT_EQ(rs.skyMaterial(), engine().resources().Load<Material>("Sky/Night"));
  EXPECT_EQ(rs.ambient().equator, Color(0.4f, 0.5f, 0.6f, 1));
  EXPECT_EQ(s->Find("Sun")->Get<Light>()->kind, LightKind::Directional);
  // A part authored as disabled is still created and can be found; only its enabled state differs,
  // so it can be switched on later, as the flare is below.
  EXPECT_FALSE(s->Find("NightSun")->Get<Light>()->enabled());
  auto* flare = s->Find("Flare")->Get<LensFlare>();
  EXPECT_FALSE(flare->enabled());
  flare->SetEnabled(true);
  EXPECT_TRUE(flare->IsActive());

  Camera* main = Camera::Main(engine());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(&main->object(), s->Find("Eye"));
  EXPECT_EQ(main->farClip, 300);
  const Vec2 screen{1280, 720};
  // The middle of a 1280 x 720 screen looks straight ahead, and Eye has no rotation, so the ray
  // runs along +Z.
  Ray centre = main->ScreenPointToRay({640, 360}, screen);
  EXPECT_NEAR(centre.direction.z, 1, 1e-5);
  auto p = main->WorldToScreenPoint({3, 4, 10}, screen);
  ASSERT_TRUE(p.has_value());
  Ray back = main->ScreenPointToRay({p->x, p->y}, screen);
  // Eye stands at (0, 2, -10), so the point (3, 4, 10) is (3, 2, 20) away from it. Going that
  // length along the ray must end at the point again.
  Vec3 hit = back.origin + back.direction * (Vec3{3, 2, 20}.Length());
  EXPECT_NEAR(hit.x, 3, 1e-3);
  EXPECT_NEAR(hit.y, 4, 1e-3);
  EXPECT_FALSE(main->WorldToScreenPoint({0, 2, -20}, screen).has_value());  // behind
}

}  // namespace
}  // namespace vx::test
