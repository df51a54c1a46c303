// Quality levels as the renderer applies them: resolution scale, anti-aliasing (an expensive
// change, kept when a level is set without them), draw distance, and the shadows of the
// content's presets.
#include <gtest/gtest.h>

#include <set>

#include "GlFixture.h"
#include "engine/app/QualitySettings.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"

namespace vx::test {
namespace {

class QualityTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto& cam = engine().CreateObject("Camera").Add<Camera>();
    cam.isMain = true;
    cam.clear = CameraClear::Color;
    cam.clearColor = Color::Black();
  }
  SceneObject& Plate(Vec3 at, float tilt) {
    auto& o = engine().CreateObject("Plate");
    o.transform().SetPosition(at);
    o.transform().SetEulerAngles({0, 0, tilt});
    auto& r = o.Add<MeshRenderer>();
    r.SetMesh(std::make_shared<Mesh>(Mesh::Box({2, 2, 0.1f})));
    r.SetSharedMaterial(std::make_shared<Material>("Unlit"));
    return o;
  }
  // Grey levels found in the frame, and how many pixels are lit.
  static std::pair<std::set<int>, int> Levels(const Bitmap& f) {
    std::set<int> levels;
    int lit = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        levels.insert(f.at(x, y).r);
        lit += f.at(x, y).r > 127;
      }
    return {levels, lit};
  }
};

TEST_F(QualityTest, ResolutionScaleAndAntiAliasingSmoothTheEdges) {
  Plate({0, 0, 5}, 20);
  RenderQuality sharp;
  auto [flat, litSharp] = Levels(Draw(sharp));
  EXPECT_EQ(flat, (std::set<int>{0, 255})) << "without either, edges are hard";

  RenderQuality msaa;
  msaa.antiAliasing = 4;
  auto [smooth, litMsaa] = Levels(Draw(msaa));
  EXPECT_GT(smooth.size(), 3u);
  EXPECT_NEAR(litMsaa, litSharp, litSharp / 20);

  RenderQuality half;
  half.resolutionScale = 0.5f;
  Bitmap f = Draw(half);
  EXPECT_EQ(f.width, kWidth) << "the frame keeps the window's size";
  auto [blurred, litHalf] = Levels(f);
  EXPECT_GT(blurred.size(), 3u);
  EXPECT_NEAR(litHalf, litSharp, litSharp / 10);
}

TEST_F(QualityTest, DrawDistanceLeavesFarObjectsOut) {
  Plate({0, 0, 50}, 0).transform().SetLocalScale({10, 10, 1});
  RenderQuality q;
  EXPECT_GT(Levels(Draw(q)).second, 0);
  q.drawDistance = 30;
  EXPECT_EQ(Levels(Draw(q)).second, 0);
}

TEST_F(QualityTest, TheContentsLevelsReachTheRenderer) {
  // The engine reads the presets from the content this build was made from.
  auto content = std::filesystem::path(VX_CONTENT_DIR);
  std::filesystem::create_directories(root_ / "Resources/Settings");
  std::filesystem::copy_file(content / "Resources/Settings/Quality.json",
                             root_ / "Resources/Settings/Quality.json");
  auto& levels = QualitySettings::Of(engine());
  int low = levels.IndexOf("LOW"), high = levels.IndexOf("HIGH");
  ASSERT_GE(low, 0);
  ASSERT_GE(high, 0);

  // A software renderer leaves multisampling off unless it was chosen.
  renderer_->ChooseAntiAliasing(std::nullopt);
  auto samplesOf = [&](int level) {
    return renderer_->softwareRenderer() ? 0
                                         : levels.levels()[static_cast<size_t>(level)].antiAliasing;
  };
  ASSERT_TRUE(levels.SetLevel(low));
  RenderQuality q = renderer_->QualityOf(engine());
  EXPECT_FALSE(q.shadows);
  EXPECT_LT(q.resolutionScale, 1);
  EXPECT_LT(q.pixelLights, levels.levels()[static_cast<size_t>(high)].pixelLights);
  EXPECT_FALSE(q.lightHighlights);
  EXPECT_FALSE(q.probeReflections);
  EXPECT_FALSE(q.smoothReflections);
  EXPECT_EQ(q.shadowSamples, 1);
  EXPECT_LT(q.meshDetail, 1);
  EXPECT_EQ(q.antiAliasing, samplesOf(low));

  // HIGH without its expensive changes keeps LOW's samples; with them it takes its own.
  ASSERT_TRUE(levels.SetLevel(high, false));
  q = renderer_->QualityOf(engine());
  EXPECT_TRUE(q.shadows);
  EXPECT_EQ(q.shadowSamples, 4);
  EXPECT_TRUE(q.smoothReflections);
  EXPECT_EQ(q.meshDetail, 1);
  EXPECT_EQ(q.antiAliasing, samplesOf(low));
  ASSERT_TRUE(levels.SetLevel(high, true));
  EXPECT_EQ(renderer_->QualityOf(engine()).antiAliasing, samplesOf(high));

  // Chosen samples hold at every level, on any renderer.
  renderer_->ChooseAntiAliasing(2);
  EXPECT_EQ(renderer_->QualityOf(engine()).antiAliasing, 2);
  ASSERT_TRUE(levels.SetLevel(low));
  EXPECT_EQ(renderer_->QualityOf(engine()).antiAliasing, 2);
}

}  // namespace
}  // namespace vx::test
