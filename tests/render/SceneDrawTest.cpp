// The scene as the renderer draws it: lights and the hemisphere ambient, the reflection probe's
// panorama on glossy and lacquered surfaces, the sun's shadow at the levels that have it, glass
// blended over what lies behind it, the projector's glow, the sky gradient and the lens flare
// that a wall hides. Pixels are compared between regions and
// between frames, never against stored pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/ReflectionProbe.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Texture.h"

namespace vx::test {
namespace {

int Brightness(Rgba c) { return c.r + c.g + c.b; }

class SceneDrawTest : public GlTest {
 protected:
  Camera& AddCamera(Vec3 at, Vec3 lookAt, CameraClear clear = CameraClear::Color) {
    auto& o = engine().CreateObject("Camera");
    o.transform().SetPosition(at);
    o.transform().LookAt(lookAt);
    auto& c = o.Add<Camera>();
    c.isMain = true;
    c.clear = clear;
    c.clearColor = Color::Black();
    return c;
  }
  MeshRenderer& AddMesh(const char* name, Mesh mesh, Color color, Vec3 at,
                        const char* shader = "Lit") {
    auto& o = engine().CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.Add<MeshRenderer>();
    r.SetMesh(std::make_shared<Mesh>(std::move(mesh)));
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    m->SetFloat("_Glossiness", 0);
    r.SetSharedMaterial(m);
    return r;
  }
  Light& AddSun(Vec3 euler, float intensity = 1, bool shadows = true) {
    auto& o = engine().CreateObject("Sun");
    o.transform().SetEulerAngles(euler);
    auto& l = o.Add<Light>();
    l.kind = LightKind::Directional;
    l.intensity = intensity;
    l.shadows = shadows;
    return l;
  }
  Light& AddLamp(Vec3 at, Color color, float intensity, float range) {
    auto& o = engine().CreateObject("Lamp");
    o.transform().SetPosition(at);
    auto& l = o.Add<Light>();
    l.kind = LightKind::Point;
    l.color = color;
    l.intensity = intensity;
    l.range = range;
    return l;
  }
  void DarkAmbient() {
    auto& s = RenderSettings::Of(engine());
    s.SetAmbientSky(Color(0.1f, 0.1f, 0.1f));
    s.SetAmbientEquator(Color(0.1f, 0.1f, 0.1f));
    s.SetAmbientGround(Color(0.1f, 0.1f, 0.1f));
  }
  // Screen pixel (row 0 at the top) of a world point.
  std::pair<int, int> Pixel(Camera& cam, Vec3 world) {
    auto p =
        cam.WorldToScreenPoint(world, {static_cast<float>(kWidth), static_cast<float>(kHeight)});
    EXPECT_TRUE(p && p->x >= 0 && p->y >= 0 && p->x < kWidth && p->y < kHeight)
        << "the point is off screen";
    if (!p) return {0, 0};
    return {static_cast<int>(p->x), kHeight - 1 - static_cast<int>(p->y)};
  }
};

TEST_F(SceneDrawTest, NoCameraGivesABlackFrame) {
  AddMesh("Box", Mesh::Box(), Color::White(), {0, 0, 3});
  Bitmap f = Draw();
  EXPECT_EQ(f.at(kWidth / 2, kHeight / 2), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(renderer_->sceneStats().cameras, 0);
}

TEST_F(SceneDrawTest, LightsColourTheFacesTheyReach) {
  DarkAmbient();
  AddCamera({0, 0, -4}, {0, 0, 0});
  AddMesh("Box", Mesh::Box({2, 2, 2}), Color::White(), {0, 0, 0});
  Rgba ambientOnly = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(ambientOnly.r, 26, 3);

  // A sun shining towards the camera (along -Z) does not reach the face the camera sees...
  AddSun({0, 180, 0}, 1, false);
  EXPECT_NEAR(Brightness(Draw().at(kWidth / 2, kHeight / 2)), Brightness(ambientOnly), 6);
  engine().Find("Sun")->transform().SetEulerAngles({0, 0, 0});
  // ...and lights it fully when it shines from behind the camera.
  Rgba sunlit = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_GT(sunlit.r, 240);

  // A red point light close to the face tints it; out of range it does nothing.
  engine().Find("Sun")->Hide();
  auto& l = AddLamp({0, 0, -1.5f}, Color(1, 0, 0), 2, 3);
  Rgba red = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_GT(red.r, ambientOnly.r + 100);
  EXPECT_NEAR(red.g, ambientOnly.g, 3);
  l.range = 0.2f;
  EXPECT_NEAR(Draw().at(kWidth / 2, kHeight / 2).r, ambientOnly.r, 3);
}

// More lights in view than a pixel takes go through the grid: a cell's full list and the
// highest light numbers a view holds give the light the same lamps give taken directly.
TEST_F(SceneDrawTest, LightsThroughTheGridMatchTheSameLightsTakenDirectly) {
  DarkAmbient();
  auto& cam = AddCamera({0, 25, -12}, {0, 0, 8});
  cam.farClip = 3000;
  AddMesh("Ground", Mesh::Plane(60, 60, 8), Color::White(), {0, 0, 0});

  // Eight faint red lamps over one spot: together they fill a cell's list.
  for (int i = 0; i < 8; ++i)
    AddLamp({0.05f * static_cast<float>(i), 1.5f, 0}, Color(1, 0, 0), 0.1f, 6);
  RenderQuality q;
  q.shadows = false;
  q.pixelLights = 8;
  q.lightDistance = 5000;
  const auto [cx, cy] = Pixel(cam, {0, 0, 0});
  const int direct = Draw(q).at(cx, cy).r;
  ASSERT_GT(direct, 26 + 100) << "the eight lamps do not add up";

  // Lamps deep in the view's distance, under the ground, lighting nothing, push the frame onto
  // the grid at its coarsest; a green lamp away from the red ones is the view's last light.
  const Vec3 forward = Vec3(0, -25, 20).Normalized();
  for (int i = 0; i < 246; ++i) {
    const float d = 100 + static_cast<float>(i / 41) * 150;
    AddLamp(
        Vec3(0, 25, -12) + forward * d + Vec3(static_cast<float>(i % 41 - 20) * 0.014f * d, 0, 0),
        Color(1, 1, 1), 1, 6);
  }
  AddLamp({-14, 1, 20}, Color(0, 1, 0), 1, 3);
  Bitmap grid = Draw(q);
  EXPECT_EQ(renderer_->sceneStats().pixelLights, 255);
  EXPECT_NEAR(grid.at(cx, cy).r, direct, 4);
  EXPECT_NEAR(grid.at(cx, cy).g, 26, 3);
  const auto [gx, gy] = Pixel(cam, {-14, 0, 20});
  EXPECT_GT(grid.at(gx, gy).g, 26 + 60) << "the view's last light is missing";
}

TEST_F(SceneDrawTest, AnyFewLightsLightTheirSpotsFromFewPrograms) {
  // Lamps in the view one to eight, each over a spot of its own: every spot lit, the ground
  // between them dark, and the counts built as three programs, not eight.
  DarkAmbient();
  auto& cam = AddCamera({0, 30, -1}, {0, 0, 0});
  AddMesh("Ground", Mesh::Plane(60, 60, 8), Color::White(), {0, 0, 0});
  RenderQuality q;
  q.shadows = false;
  q.pixelLights = 8;
  q.lightDistance = 5000;
  Draw(q);
  const int before = renderer_->sceneStats().programs;
  const auto spot = [](int i) { return Vec3(-14 + 4 * static_cast<float>(i), 0, 0); };
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    AddLamp(spot(n - 1) + Vec3(0, 1, 0), Color(1, 0, 0), 1, 2);
    Bitmap f = Draw(q);
    EXPECT_EQ(renderer_->sceneStats().pixelLights, n);
    for (int i = 0; i < n; ++i) {
      const auto [x, y] = Pixel(cam, spot(i));
      EXPECT_GT(f.at(x, y).r, 26 + 60) << "lamp " << i;
    }
    const auto [dx, dy] = Pixel(cam, {0, 0, 8});
    EXPECT_NEAR(f.at(dx, dy).r, 26, 3) << "where no lamp reaches";
  }
  EXPECT_LE(renderer_->sceneStats().programs - before, 3);
}

TEST_F(SceneDrawTest, HemisphereAmbientFollowsTheNormal) {
  auto& s = RenderSettings::Of(engine());
  s.SetAmbientSky(Color(0, 0, 1));
  s.SetAmbientEquator(Color(0, 1, 0));
  s.SetAmbientGround(Color(1, 0, 0));
  auto& cam = AddCamera({0, 4, -4}, {0, 0, 0});
  AddMesh("Box", Mesh::Box({2, 2, 2}), Color::White(), {0, 0, 0});
  Bitmap f = Draw();
  auto [tx, ty] = Pixel(cam, {0, 1, 0});   // top face: the sky colour
  auto [sx, sy] = Pixel(cam, {0, 0, -1});  // side face: the equator colour
  Rgba top = f.at(tx, ty), side = f.at(sx, sy);
  EXPECT_GT(top.b, 240);
  EXPECT_LT(top.g, 15);
  EXPECT_GT(side.g, 240);
  EXPECT_LT(side.b, 15);
}

TEST_F(SceneDrawTest, GlossAndLacquerMirrorTheProbesPanorama) {
  // A black face in the dark, inside a probe whose surroundings are green: only what it mirrors
  // can light it.
  auto& s = RenderSettings::Of(engine());
  s.SetAmbientSky(Color::Black());
  s.SetAmbientEquator(Color::Black());
  s.SetAmbientGround(Color::Black());
  AddCamera({0, 0, -4}, {0, 0, 0});
  auto& box = AddMesh("Box", Mesh::Box({2, 2, 2}), Color::Black(), {0, 0, 0});
  Material& paint = *box.sharedMaterial();
  auto& probe = engine().CreateObject("Probe").Add<ReflectionProbe>();
  auto mirrored = [&] { return Draw().at(kWidth / 2, kHeight / 2).g; };

  EXPECT_LT(mirrored(), 5) << "matt and without a panorama";
  paint.SetFloat("_Glossiness", 1);
  EXPECT_LT(mirrored(), 5) << "glossy, mirroring black ambient colours";
  probe.environment = Texture::Solid(Color(0, 0.5f, 0));
  const int glossy = mirrored();
  EXPECT_GT(glossy, 5) << "glossy, mirroring the panorama";

  // The lacquer mirrors the panorama even over a matt colour, and adds to a glossy one.
  paint.SetFloat("_ClearCoat", 1);
  EXPECT_GT(mirrored(), glossy + 5);
  paint.SetFloat("_Glossiness", 0);
  EXPECT_GT(mirrored(), 5);
  probe.object().transform().SetPosition({0, 50, 0});  // the face is outside its box now
  EXPECT_LT(mirrored(), 5);
}

TEST_F(SceneDrawTest, SunShadowOnlyAtLevelsWithShadows) {
  DarkAmbient();
  auto& cam = AddCamera({0, 8, -8}, {0, 0, 0});
  AddMesh("Ground", Mesh::Plane(20, 20), Color::White(), {0, 0, 0});
  AddMesh("Pillar", Mesh::Box({1, 4, 1}), Color::White(), {0, 2, 0});
  // Down and towards the camera: the pillar's shadow falls on the ground in front of it.
  AddSun({60, 180, 0});
  RenderQuality high;
  high.shadows = true;
  high.shadowDistance = 30;
  RenderQuality low = high;
  low.shadows = false;
  auto [ox, oy] = Pixel(cam, {4, 0, -3});  // open ground
  Bitmap without = Draw(low);
  auto [sx, sy] = Pixel(cam, {0, 0, -1.5f});  // where the pillar's shadow falls
  // Fewer look-ups soften the edge less, and give the same shadow inside it.
  for (int samples : {4, 2, 1}) {
    high.shadowSamples = samples;
    Bitmap withShadows = Draw(high);
    EXPECT_LT(Brightness(withShadows.at(sx, sy)), Brightness(withShadows.at(ox, oy)) - 150)
        << samples << " look-ups";
  }
  EXPECT_NEAR(Brightness(without.at(sx, sy)), Brightness(without.at(ox, oy)), 12);
  EXPECT_GT(renderer_->sceneStats().drawn, 0);
}

TEST_F(SceneDrawTest, GlassBlendsOverWhatIsBehindIt) {
  auto& s = RenderSettings::Of(engine());
  s.SetAmbientSky(Color::White());
  s.SetAmbientEquator(Color::White());
  s.SetAmbientGround(Color::White());
  AddCamera({0, 0, -5}, {0, 0, 0});
  AddMesh("Wall", Mesh::Box({10, 10, 0.1f}), Color(1, 0, 0), {0, 0, 2});
  auto& glass = AddMesh("Glass", Mesh::Box({3, 3, 0.05f}), Color(0, 0, 1, 0.25f), {0, 0, 0},
                        "LitTransparent");
  Rgba quarter = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(quarter.r, 191, 6);
  EXPECT_NEAR(quarter.b, 64, 6);
  glass.sharedMaterial()->SetColor(Color(0, 0, 1, 0.75f));
  Rgba dark = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(dark.r, 64, 6);
  EXPECT_NEAR(dark.b, 191, 6);
  EXPECT_EQ(renderer_->sceneStats().transparent, 1);
}

TEST_F(SceneDrawTest, ProjectorCastsItsColourOnTheGroundBelow) {
  DarkAmbient();
  auto& cam = AddCamera({0, 5, -5}, {0, 0, 0});
  AddMesh("Ground", Mesh::Plane(20, 20), Color(0.5f, 0.5f, 0.5f), {0, 0, 0});
  auto& o = engine().CreateObject("LED");
  o.transform().SetPosition({0, 0.8f, 0});
  o.transform().SetEulerAngles({90, 0, 0});  // forward is down
  auto& p = o.Add<Projector>();
  p.material = std::make_shared<Material>("Projector");
  p.material->SetColor(Color(0, 1, 0, 1));
  p.orthographicSize = 1.5f;
  p.fieldOfView = 120;  // about as wide on the ground as the orthographic one
  auto [cx, cy] = Pixel(cam, {0, 0, 0});
  auto [ox, oy] = Pixel(cam, {3.5f, 0, 0});
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    p.orthographic = orthographic;
    p.farClip = 2;
    Bitmap f = Draw();
    EXPECT_GT(f.at(cx, cy).g, f.at(cx, cy).r + 80);
    EXPECT_NEAR(f.at(ox, oy).g, f.at(ox, oy).r, 3);
    // Too short to reach the ground: no glow.
    p.farClip = 0.5f;
    Bitmap g = Draw();
    EXPECT_NEAR(g.at(cx, cy).g, g.at(cx, cy).r, 3);
  }
}

TEST_F(SceneDrawTest, SkyGradientFromTheSkyMaterial) {
  AddCamera({0, 1, 0}, {0, 1, 10}, CameraClear::Sky);
  auto sky = std::make_shared<Material>("Sky");
  sky->SetColor("_SkyColor", Color(0, 0, 1));
  sky->SetColor("_HorizonColor", Color(1, 1, 1));
  sky->SetColor("_GroundColor", Color(0, 0, 0));
  RenderSettings::Of(engine()).SetSkyMaterial(sky);
  Bitmap f = Draw();
  Rgba top = f.at(kWidth / 2, 0), horizon = f.at(kWidth / 2, kHeight / 2 - 1),
       below = f.at(kWidth / 2, kHeight - 1);
  EXPECT_GT(top.b, top.r + 60);
  EXPECT_GT(horizon.r, 200);
  EXPECT_LT(Brightness(below), Brightness(horizon) - 200);
}

TEST_F(SceneDrawTest, SkyPanoramaFromTheSkyMaterialAndTheSunsDiscOverIt) {
  AddCamera({0, 1, 0}, {0, 1, 10}, CameraClear::Sky);
  // Red above the horizon, green below; the gradient's colours must not show through.
  auto panorama = std::make_shared<Texture>(8, 16, Color(1, 0, 0));
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 8; ++x) panorama->SetPixel(x, y, Color(0, 1, 0));
  auto sky = std::make_shared<Material>("Sky");
  sky->SetColor("_SkyColor", Color(0, 0, 1));
  sky->SetMainTexture(panorama);
  RenderSettings::Of(engine()).SetSkyMaterial(sky);
  Bitmap f = Draw();
  Rgba top = f.at(kWidth / 4, 2), below = f.at(kWidth / 4, kHeight - 3);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.g + top.b, 40);
  EXPECT_GT(below.g, 200);
  EXPECT_LT(below.r + below.b, 40);
  // The sun straight ahead: its disc at the middle of the view, its haze fading off it.
  AddSun({0, 180, 0}, 1, false);  // shining back along the view
  Bitmap g = Draw();
  Rgba disc = g.at(kWidth / 2, kHeight / 2), corner = g.at(kWidth / 4, 2);
  EXPECT_GT(disc.b, 200) << "the disc whitens the panorama";
  EXPECT_LT(corner.b, disc.b - 100);
}

TEST_F(SceneDrawTest, LensFlareGlowsUnlessSomethingHidesIt) {
  AddCamera({0, 0, -5}, {0, 0, 0});
  auto& o = engine().CreateObject("Lamp");
  o.transform().SetPosition({0, 0, 5});
  auto& flare = o.Add<LensFlare>();
  flare.color = Color(1, 1, 0.5f);
  Rgba lit = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_GT(Brightness(lit), 300);
  EXPECT_EQ(renderer_->sceneStats().flares, 1);
  // A wall between the camera and the lamp hides it.
  AddMesh("Wall", Mesh::Box({10, 10, 0.1f}), Color::Black(), {0, 0, 0}, "Unlit");
  EXPECT_LT(Brightness(Draw().at(kWidth / 2, kHeight / 2)), 10);
  // So does switching it off.
  engine().Find("Wall")->Hide();
  flare.SetEnabled(false);
  EXPECT_LT(Brightness(Draw().at(kWidth / 2, kHeight / 2)), 10);
}

}  // namespace
}  // namespace vx::test
