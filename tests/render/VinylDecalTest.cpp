// A vinyl on a shipped car body changes only the pixels of its design: the body is drawn with
// and without each catalogue decal on its detail layer, as the vinyl screen lays it, from the
// same views, and every pixel that differs must lie where the body's second UV set puts a texel
// of the design (found here on the CPU from the mesh and the picture, not by the renderer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "GlFixture.h"
#include "core/VX_Decals.h"
#include "engine/content/Resources.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Texture.h"

namespace vx::test {
namespace {

constexpr int kW = 480, kH = 270;
// How far past a design texel its colour may reach on screen: the texture's smaller mip levels
// and linear filtering blend it into the grey around it, by more where the flank is seen
// edge-on.
constexpr int kBleedTexels = 12;
constexpr int kBleedPixels = 1;  // multisampled and blended silhouettes
// Mid grey doubles to 256/255 of the paint: at most a level or two once lit.
constexpr int kUnchanged = 3;

// Where the design of a decal reaches, in texels: a summed table of its non-grey texels, so
// that "any design near this texel" is four look-ups.
class DesignMap {
 public:
  explicit DesignMap(const Texture& t) : w_(t.width()), h_(t.height()) {
    sum_.assign(static_cast<size_t>((w_ + 1) * (h_ + 1)), 0);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Color c = t.Pixel(x, y);
        const bool design = std::max({std::abs(c.r - 128 / 255.0f), std::abs(c.g - 128 / 255.0f),
                                      std::abs(c.b - 128 / 255.0f)}) > 0.003f;
        S(x + 1, y + 1) = S(x, y + 1) + S(x + 1, y) - S(x, y) + design;
      }
  }
  // Any design texel within `reach` texels of (u, v), with v = 1 the picture's top row and the
  // texture repeating as the detail layer samples it.
  bool Near(float u, float v, int reach) const {
    u -= std::floor(u);
    v -= std::floor(v);
    const int x = static_cast<int>(u * static_cast<float>(w_)),
              y = static_cast<int>((1 - v) * static_cast<float>(h_));
    const int x0 = std::max(0, x - reach), x1 = std::min(w_, x + reach + 1);
    const int y0 = std::max(0, y - reach), y1 = std::min(h_, y + reach + 1);
    return S(x1, y1) - S(x0, y1) - S(x1, y0) + S(x0, y0) > 0;
  }

 private:
  int& S(int x, int y) { return sum_[static_cast<size_t>(y * (w_ + 1) + x)]; }
  int S(int x, int y) const { return sum_[static_cast<size_t>(y * (w_ + 1) + x)]; }
  int w_, h_;
  std::vector<int> sum_;
};

class VinylDecalTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseShippedContent();
  }

  // What the frontmost body surface is at each pixel of a kW x kH frame (row 0 at the top).
  enum Seen { kNothing = -1, kGrey, kDesign, kEdgeOn };
  // Design where it carries design texels within `reach`; edge-on where it is seen so nearly
  // along its plane that a pixel's texture coordinates and mip level say little about it.
  std::vector<int> Design(const Mesh& body, const Camera& cam, const DesignMap& map, Vec2 tiling,
                          int reach) {
    std::vector<int> design(kW * kH, kNothing);
    std::vector<float> depth(kW * kH, std::numeric_limits<float>::max());
    const Vec2 screen{kW, kH};
    for (size_t t = 0; t + 2 < body.indices.size(); t += 3) {
      Vec3 p[3];
      Vec2 uv[3];
      bool seen = true;
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t i = body.indices[t + static_cast<size_t>(k)];
        auto s = cam.WorldToScreenPoint(body.positions[i], screen);
        seen &= s.has_value();
        if (s) p[k] = *s;
        uv[k] = {body.uv1[i].x * tiling.x, body.uv1[i].y * tiling.y};
      }
      if (!seen) continue;
      const Vec3 a = body.positions[body.indices[t]], b = body.positions[body.indices[t + 1]],
                 c = body.positions[body.indices[t + 2]];
      const Vec3 toEye = (cam.transform().position() - (a + b + c) * (1.0f / 3)).Normalized();
      const bool edgeOn = std::abs(Vec3::Dot(Vec3::Cross(b - a, c - a).Normalized(), toEye)) < 0.2f;
      const float area =
          (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
      if (std::abs(area) < 1e-9f) continue;
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
      const int x1 = std::min(kW - 1, static_cast<int>(std::max({p[0].x, p[1].x, p[2].x})));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
      const int y1 = std::min(kH - 1, static_cast<int>(std::max({p[0].y, p[1].y, p[2].y})));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          float w[3] = {((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area,
                        ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area, 0};
          w[2] = 1 - w[0] - w[1];
          if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
          // Perspective-correct: weights over the view depth.
          float inv = 0;
          for (int k = 0; k < 3; ++k) inv += w[k] / p[k].z;
          const size_t at = static_cast<size_t>((kH - 1 - y) * kW + x);
          const float z = 1 / inv;
          if (z >= depth[at]) continue;
          depth[at] = z;
          float u = 0, v = 0;
          for (int k = 0; k < 3; ++k) {
            u += uv[k].x * w[k] / p[k].z * z;
            v += uv[k].y * w[k] / p[k].z * z;
          }
          design[at] = edgeOn ? kEdgeOn : map.Near(u, v, reach) ? kDesign : kGrey;
        }
    }
    return design;
  }
};

TEST_F(VinylDecalTest, ADecalChangesOnlyThePixelsOfItsDesign) {
  auto& res = engine().resources();
  auto decals = res.Load<VX_Decals>("VX_Assets/VX_Decals");
  // A mid-grey car, so that a design lightening or darkening the paint both show.
  auto mesh = res.Load<Mesh>("VX_Assets/Cars/Meshes/VX_Cinder_Body");
  auto paint = res.Load<Material>("VX_Assets/Cars/Materials/VX_Cinder_Body");
  ASSERT_TRUE(decals && mesh && paint);
  ASSERT_EQ(mesh->uv1.size(), mesh->positions.size());

  auto& settings = RenderSettings::Of(engine());
  settings.SetAmbientSky(Color(0.5f, 0.5f, 0.5f));
  settings.SetAmbientEquator(Color(0.5f, 0.5f, 0.5f));
  settings.SetAmbientGround(Color(0.3f, 0.3f, 0.3f));
  auto& sun = engine().CreateObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.Add<Light>().kind = LightKind::Directional;
  auto& body = engine().CreateObject("Body").Add<MeshRenderer>();
  body.SetMesh(mesh);
  body.SetSharedMaterial(paint);
  auto& eye = engine().CreateObject("Camera");
  auto& cam = eye.Add<Camera>();
  cam.isMain = true;
  cam.clear = CameraClear::Color;
  cam.clearColor = Color::Black();

  // Front right from above and rear left: both flanks, bonnet, roof and boot.
  const Vec3 views[] = {{2.7f, 1.9f, 2.1f}, {-2.7f, 1.7f, -2.3f}};
  auto look = [&](const Vec3& from) {
    eye.transform().SetPosition(from);
    eye.transform().LookAt({0, 0.6f, 0});
  };
  std::vector<Bitmap> plain;
  paint->DisableKeyword("_DETAIL_MULX2");
  for (const Vec3& view : views) {
    look(view);
    plain.push_back(DrawAt(kW, kH));
  }
  for (const auto& decal : decals->decals) {
    ASSERT_TRUE(decal.mainTexture && !decal.decalPatterns.empty());
    SCOPED_TRACE(decal.mainTexture->resourcePath());
    // As the vinyl screen lays it: the first pattern.
    const auto& pattern = decal.decalPatterns.front();
    ASSERT_EQ(pattern.uvSet, 1) << "the design is looked up on the second UV set";
    paint->EnableKeyword("_DETAIL_MULX2");
    paint->SetTexture("_DetailAlbedoMap", decal.mainTexture);
    paint->SetTextureScale("_DetailAlbedoMap", pattern.tiling);
    paint->SetFloat("_UVSec", pattern.uvSet);
    const DesignMap map(*decal.mainTexture);
    int shownInAll = 0;
    for (size_t v = 0; v < std::size(views); ++v) {
      look(views[v]);
      const Bitmap vinyl = DrawAt(kW, kH);
      const auto reach = Design(*mesh, cam, map, pattern.tiling, kBleedTexels);
      const auto exact = Design(*mesh, cam, map, pattern.tiling, 0);
      // Near the design, or beside a surface seen edge-on or the body's outline, where a
      // sample's texture coordinates, taken at the pixel's centre outside its surface, run far.
      auto mayChange = [&](int x, int y) {
        for (int dy = -kBleedPixels; dy <= kBleedPixels; ++dy)
          for (int dx = -kBleedPixels; dx <= kBleedPixels; ++dx) {
            const int qx = std::clamp(x + dx, 0, kW - 1), qy = std::clamp(y + dy, 0, kH - 1);
            if (reach[static_cast<size_t>(qy * kW + qx)] != kGrey) return true;
          }
        return false;
      };
      int strays = 0, shown = 0, drawn = 0, designed = 0;
      std::string firstStray;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const Rgba a = plain[v].at(x, y), b = vinyl.at(x, y);
          const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
          const size_t at = static_cast<size_t>(y * kW + x);
          drawn += reach[at] != kNothing;
          designed += exact[at] == kDesign;
          shown += exact[at] == kDesign && d > 8;
          if (d > kUnchanged && !mayChange(x, y) && strays++ == 0)
            firstStray = std::to_string(x) + ", " + std::to_string(y) + " by " + std::to_string(d);
        }
      EXPECT_GT(drawn, kW * kH / 8) << "the body fills view " << v;
      EXPECT_EQ(strays, 0) << "pixels off the design changed in view " << v << ", the first at "
                           << firstStray;
      // And the design shows wherever the unwrap puts it in view.
      EXPECT_GE(shown, designed / 3) << "of " << designed << " design pixels in view " << v;
      shownInAll += shown;
    }
    EXPECT_GT(shownInAll, 100) << "the decal hardly shows";
  }
}

}  // namespace
}  // namespace vx::test
