// The renderer's shortcuts (the grid's culling, instanced draws, the kept shadow map) give the
// picture plain drawing gives, before and after objects move, hide, show and change colour, by
// day under the sun's shadow and at night under the street lights.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/RenderSettings.h"

namespace vx::test {
namespace {

constexpr int kW = 320, kH = 180;

class ShortcutDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto& camObj = engine().CreateObject("Camera");
    camObj.transform().SetPosition({0, 12, -30});
    camObj.transform().LookAt({0, 0, 10});
    auto& cam = camObj.Add<Camera>();
    cam.isMain = true;
    cam.clear = CameraClear::Color;
    cam.farClip = 400;
    auto& sunObj = engine().CreateObject("Sun");
    sunObj.transform().SetEulerAngles({45, 150, 0});
    sun_ = &sunObj.Add<Light>();
    sun_->kind = LightKind::Directional;
    sun_->shadows = true;
    auto& s = RenderSettings::Of(engine());
    s.SetAmbientSky(Color(0.2f, 0.2f, 0.25f));
    s.SetAmbientEquator(Color(0.15f, 0.15f, 0.15f));
    s.SetAmbientGround(Color(0.05f, 0.05f, 0.05f));

    Add("Ground", std::make_shared<Mesh>(Mesh::Plane(200, 200, 4)),
        Shared(Color(0.6f, 0.6f, 0.55f)), {0, 0, 40});
    auto box = std::make_shared<Mesh>(Mesh::Box({1.5f, 1.5f, 1.5f}));
    auto pillar = std::make_shared<Mesh>(Mesh::Box({1, 6, 1}));
    for (int i = 0; i < 3; ++i)
      paints_.push_back(Shared(Color(0.3f + 0.3f * static_cast<float>(i), 0.5f, 0.4f)));
    for (int z = 0; z < 12; ++z)
      for (int x = 0; x < 10; ++x) {
        bool tall = (x + z) % 7 == 0;
        boxes_.push_back(&Add(
            "Box", tall ? pillar : box, paints_[static_cast<size_t>(x * 3 + z) % paints_.size()],
            {(static_cast<float>(x) - 4.5f) * 5, tall ? 3.0f : 0.75f, static_cast<float>(z) * 6}));
      }
    // Behind the camera: nothing the camera draws, though some cast shadows into the view.
    for (int i = 0; i < 20; ++i)
      Add("Behind", box, paints_[0], {static_cast<float>(i) * 4 - 40, 0.75f, -60});
    auto glass = Shared(Color(0.2f, 0.4f, 1, 0.4f));
    glass->SetShader("LitTransparent");
    Add("Glass", std::make_shared<Mesh>(Mesh::Box({8, 3, 0.2f})), glass, {0, 1.5f, -8});
    // Street lights: near ones light the ground, far ones only glow.
    for (int i = 0; i < 16; ++i) {
      auto& o = engine().CreateObject("Lamp");
      o.transform().SetPosition({i % 2 ? 9.0f : -9.0f, 5, static_cast<float>(i / 2) * 14.0f - 10});
      o.transform().SetEulerAngles({90, 0, 0});
      auto& l = o.Add<Light>();
      l.kind = i % 4 == 3 ? LightKind::Spot : LightKind::Point;
      l.spotAngle = 100;
      l.range = 14;
      l.intensity = 1.5f;
      l.color = Color(1, 0.8f, 0.55f);
      lamps_.push_back(&l);
    }
    quality_.shadows = true;
    quality_.shadowDistance = 60;
    quality_.shadowMapSize = 1024;
    quality_.pixelLights = 4;
    quality_.lightDistance = 60;
  }

  std::shared_ptr<Material> Shared(Color c) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(c);
    m->SetFloat("_Glossiness", 0.3f);
    return m;
  }
  MeshRenderer& Add(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                    Vec3 at) {
    auto& o = engine().CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.Add<MeshRenderer>();
    r.SetMesh(std::move(mesh));
    r.SetSharedMaterial(std::move(m));
    return r;
  }

  // The shortcut frame (after one to warm its caches) against the plain one, pixel by pixel.
  void ExpectSamePicture(const char* when) {
    renderer_->SetPlainDrawing(false);
    Bitmap fast = DrawAt(kW, kH, quality_);
    SceneStats fastStats = renderer_->sceneStats();
    renderer_->SetPlainDrawing(true);
    Bitmap plain = DrawAt(kW, kH, quality_);
    SceneStats plainStats = renderer_->sceneStats();
    renderer_->SetPlainDrawing(false);
    EXPECT_EQ(fastStats.drawn, plainStats.drawn) << when;
    EXPECT_LT(fastStats.batches, plainStats.batches / 4) << when << ": draws were not batched";
    int off = 0;
    long total = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Rgba a = fast.at(x, y), b = plain.at(x, y);
        int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        total += d;
        off += d > 12;
      }
    // Equal depths may resolve the other way round in another draw order: a few pixels.
    EXPECT_LE(off, kW * kH / 2000) << when << ": pixels that differ";
    EXPECT_LT(static_cast<double>(total) / (kW * kH), 0.1) << when << ": mean difference";
  }

  Light* sun_ = nullptr;
  std::vector<std::shared_ptr<Material>> paints_;
  std::vector<MeshRenderer*> boxes_;
  std::vector<Light*> lamps_;
  RenderQuality quality_;
};

TEST_F(ShortcutDrawTest, DayFrameMatchesPlainDrawingThroughChanges) {
  for (Light* l : lamps_) l->object().Hide();
  DrawAt(kW, kH, quality_);
  ExpectSamePicture("at first");
  EXPECT_GT(renderer_->sceneStats().culled, 0) << "everything was in view";

  // A second frame keeps the shadow map; moving a pillar must not.
  DrawAt(kW, kH, quality_);
  EXPECT_EQ(renderer_->sceneStats().shadowCasters, 0) << "the shadow map was drawn again";
  // A wall whose shadow falls across the middle of the view moves aside.
  MeshRenderer& wall =
      Add("Wall", std::make_shared<Mesh>(Mesh::Box({12, 8, 1})), paints_[2], {-2, 4, 2});
  DrawAt(kW, kH, quality_);
  DrawAt(kW, kH, quality_);
  wall.transform().SetPosition({14, 4, 8});
  ExpectSamePicture("after a wall moved");

  // Moved into and out of view, hidden, shown, re-coloured (shared and own material), a mesh
  // swapped, shadows switched off on one.
  boxes_[5]->transform().SetPosition({0, 0.75f, 300});
  boxes_[6]->transform().SetPosition({1, 0.75f, -3});
  for (int i = 10; i < 20; ++i) boxes_[static_cast<size_t>(i)]->object().Hide();
  boxes_[12]->object().Show();
  paints_[1]->SetColor(Color(0.9f, 0.1f, 0.1f));
  boxes_[30]->material()->SetColor(Color(0.1f, 0.1f, 0.9f));
  boxes_[31]->SetMesh(boxes_[0]->mesh());
  boxes_[32]->castShadows = false;
  ExpectSamePicture("after moves, hides and new colours");

  sun_->transform().SetEulerAngles({30, 100, 0});
  ExpectSamePicture("after the sun moved");
}

// Detail given a share of the view under which it is left out: drawn near, left out far away
// (plain drawing keeps it), and in the sun's shadow either way.
TEST_F(ShortcutDrawTest, DetailTooSmallToSeeIsLeftOutYetCastsItsShadow) {
  for (Light* l : lamps_) l->object().Hide();
  // Its bounding sphere's radius, 3 m, over half the view's height at 50 m: about 0.1.
  MeshRenderer& post =
      Add("Post", std::make_shared<Mesh>(Mesh::Box({0.5f, 6, 0.5f})), paints_[2], {3, 3, 18});
  post.hideBelow = 0.2f;
  const auto drawn = [&](bool plain) {
    renderer_->SetPlainDrawing(plain);
    Bitmap b = DrawAt(kW, kH, quality_);
    renderer_->SetPlainDrawing(false);
    return std::pair{renderer_->sceneStats().drawn, b};
  };
  const auto differing = [](const Bitmap& a, const Bitmap& b) {
    int off = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Rgba p = a.at(x, y), q = b.at(x, y);
        off += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 12;
      }
    return off;
  };
  DrawAt(kW, kH, quality_);
  const auto [farDrawn, farPicture] = drawn(false);
  EXPECT_EQ(farDrawn, drawn(true).first - 1) << "the far post was drawn";
  post.castShadows = false;
  DrawAt(kW, kH, quality_);
  EXPECT_GT(differing(farPicture, drawn(false).second), 4) << "the left-out post cast no shadow";
  post.castShadows = true;

  post.transform().SetPosition({3, 3, -12});  // 20 m away: a share of about 0.26
  DrawAt(kW, kH, quality_);
  EXPECT_EQ(drawn(false).first, drawn(true).first) << "the near post was left out";
}

// A caster that moves every frame is drawn over the still casters' kept map, which is drawn
// again once when one starts moving and once when it has stood still for a second of frames.
TEST_F(ShortcutDrawTest, MovingCastersAreDrawnOverTheStillOnes) {
  for (Light* l : lamps_) l->object().Hide();
  MeshRenderer& wall =
      Add("Wall", std::make_shared<Mesh>(Mesh::Box({12, 8, 1})), paints_[2], {-2, 4, 2});
  MeshRenderer& stopping = *boxes_[44];
  const Vec3 stopAt = stopping.transform().position();
  DrawAt(kW, kH, quality_);
  DrawAt(kW, kH, quality_);
  ASSERT_EQ(renderer_->sceneStats().shadowCasters, 0) << "the shadow map was drawn again";

  int stillRedraws = 0;
  for (int frame = 1; frame <= 80; ++frame) {
    wall.transform().SetPosition({-2 + 0.1f * static_cast<float>(frame), 4, 2});
    if (frame <= 3)
      stopping.transform().SetPosition(stopAt + Vec3{0, 0, 0.5f * static_cast<float>(frame)});
    if (frame == 2) ExpectSamePicture("while two casters move");
    if (frame == 40) ExpectSamePicture("while one caster moves and one has stopped");
    if (frame == 2 || frame == 40) continue;
    DrawAt(kW, kH, quality_);
    const SceneStats& s = renderer_->sceneStats();
    if (s.shadowCasters > s.shadowMovers) ++stillRedraws;
    if (frame == 3) {
      EXPECT_EQ(s.shadowMovers, 2) << "both moving casters";
    }
    if (frame > 70) {
      EXPECT_EQ(s.shadowCasters, 1) << "frame " << frame << ": more than the wall";
    }
  }
  // The first frame, when both started moving, and the one the stopped box joined the still
  // ones again.
  EXPECT_EQ(stillRedraws, 2);
  ExpectSamePicture("after one caster stopped moving");
}

TEST_F(ShortcutDrawTest, NightFrameMatchesPlainDrawingThroughChanges) {
  sun_->intensity = 0.05f;
  sun_->shadows = false;
  DrawAt(kW, kH, quality_);
  ExpectSamePicture("at night");
  const SceneStats& s = renderer_->sceneStats();
  EXPECT_GT(s.pixelLights, 4);
  EXPECT_GT(s.glows, 0) << "the far lamps do not glow";

  lamps_[0]->transform().SetPosition({0, 3, 2});
  lamps_[1]->object().Hide();
  lamps_[2]->color = Color(0.2f, 0.4f, 1);
  boxes_[3]->transform().SetPosition({-8, 0.75f, -5});
  ExpectSamePicture("after lamps moved, went out and changed colour");
}

// Handing the driver what is drawn part-way through a frame changes when it is shaded, never
// what: after every draw, the picture is the one handed over whole.
TEST_F(ShortcutDrawTest, HandingOverPartsOfTheFrameKeepsThePicture) {
  sun_->intensity = 0.4f;  // the shadow and the lamps both
  boxes_[5]->transform().SetPosition({3, 0.75f, -4});
  DrawAt(kW, kH, quality_);
  renderer_->SetHandOverEvery(std::chrono::microseconds(0));
  Bitmap whole = DrawAt(kW, kH, quality_);
  renderer_->SetHandOverEvery(std::chrono::microseconds(1));
  Bitmap parts = DrawAt(kW, kH, quality_);
  int off = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Rgba a = whole.at(x, y), b = parts.at(x, y);
      off += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(off, 0) << "pixels that differ";
}

TEST_F(ShortcutDrawTest, ProjectedLightMatchesPlainDrawing) {
  for (Light* l : lamps_) l->object().Hide();
  Bitmap before = DrawAt(kW, kH, quality_);
  // Glows cast down as under a car: one among the boxes, one reaching past the view's left edge,
  // one reaching behind the eye, and a cone cast in perspective. Each lights the same
  // pixels however little of the view the renderer draws it over.
  auto glow = std::make_shared<Material>("Projector");
  glow->SetColor(Color(0, 2.4f, 4));  // bright to its rim, so any edge left out shows
  const struct {
    Vec3 at;
    float size;  // half the height cast, or the cone's angle
    bool perspective;
  } spots[] = {{{2, 1.5f, 10}, 8, false},
               {{-30, 1.5f, 6}, 10, false},
               {{0, 1.5f, -34}, 12, false},
               {{-6, 2.5f, -12}, 110, true}};
  for (const auto& s : spots) {
    auto& o = engine().CreateObject("Underglow");
    o.transform().SetPosition(s.at);
    o.transform().SetEulerAngles({90, 0, 0});
    auto& p = o.Add<Projector>();
    p.material = glow;
    p.orthographic = !s.perspective;
    p.orthographicSize = s.size;
    p.fieldOfView = s.size;
    p.aspectRatio = 0.6f;
    p.nearClip = 0.05f;
    p.farClip = 3;
  }
  ExpectSamePicture("under the glows");
  renderer_->SetPlainDrawing(true);
  Bitmap lit = DrawAt(kW, kH, quality_);
  const int plainDraws = renderer_->sceneStats().projected;
  renderer_->SetPlainDrawing(false);
  DrawAt(kW, kH, quality_);
  EXPECT_LT(renderer_->sceneStats().projected, plainDraws)
      << "surfaces outside every glow's volume were drawn again";
  int glowing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) glowing += lit.at(x, y).b > before.at(x, y).b + 20;
  EXPECT_GT(glowing, kW * kH / 100) << "the glows light too little to show anything";
}

}  // namespace
}  // namespace vx::test
