// The body paint's detail layer: "_DETAIL_MULX2" multiplies the base colour by twice the
// "_DetailAlbedoMap" texel, on the UV set "_UVSec" names, with the layer's own texture scale.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Texture.h"

namespace vx::test {
namespace {

class DetailLayerTest : public GlTest {
 protected:
  // A quad filling the view, lit only by a white ambient so the drawn colour is the albedo.
  // Every vertex carries the same coordinates: uv0 points at the detail texture's left texel,
  // uv1 at its right one.
  std::shared_ptr<Material> Scene() {
    auto& settings = RenderSettings::Of(engine());
    settings.SetAmbientSky(Color::White());
    settings.SetAmbientEquator(Color::White());
    settings.SetAmbientGround(Color::White());
    auto& cam = engine().CreateObject("Camera").Add<Camera>();
    cam.isMain = true;
    cam.clear = CameraClear::Color;
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-5, -5, 3}, {-5, 5, 3}, {5, 5, 3}, {5, -5, 3}};
    mesh->normals.assign(4, Vec3{0, 0, -1});
    mesh->uv0.assign(4, Vec2{0.25f, 0.5f});
    mesh->uv1.assign(4, Vec2{0.75f, 0.5f});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    auto mat = std::make_shared<Material>("Lit");
    mat->SetColor({0.4f, 0.3f, 0.2f, 1});
    mat->SetFloat("_Glossiness", 0);
    auto& r = engine().CreateObject("Body").Add<MeshRenderer>();
    r.SetMesh(mesh);
    r.SetSharedMaterial(mat);
    return mat;
  }

  static std::shared_ptr<Texture> Detail(std::uint8_t left, std::uint8_t right) {
    auto t = std::make_shared<Texture>(2, 1);
    t->SetPixel(0, 0, Color(left / 255.0f, left / 255.0f, left / 255.0f, 1));
    t->SetPixel(1, 0, Color(right / 255.0f, right / 255.0f, right / 255.0f, 1));
    t->filter = TextureFilter::Point;
    t->wrap = TextureWrap::Clamp;
    return t;
  }
};

TEST_F(DetailLayerTest, MultipliesPaintByTwiceTheTexelOnTheChosenUvSet) {
  struct Case {
    const char* what;
    bool keyword;
    std::uint8_t left, right;  // texels seen by uv0 and uv1
    float uvSec;
    Vec2 scale;
    float factor;  // expected paint multiplier
  } cases[] = {
      {"mid-grey leaves the paint unchanged", true, 128, 128, 0, {1, 1}, 1.0f},
      {"white doubles it", true, 255, 255, 0, {1, 1}, 2.0f},
      {"black blacks it out", true, 0, 0, 0, {1, 1}, 0.0f},
      {"no keyword, no layer", false, 255, 255, 0, {1, 1}, 1.0f},
      {"_UVSec 0 samples the first set", true, 255, 128, 0, {1, 1}, 2.0f},
      {"_UVSec 1 samples the second set", true, 255, 128, 1, {1, 1}, 1.0f},
      // uv1 0.75 scaled by 0.5 lands on the left texel.
      {"the layer's own scale applies", true, 255, 128, 1, {0.5f, 1}, 2.0f},
  };
  auto mat = Scene();
  const Rgba paint = Draw().at(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(paint.r, 102, 2);
  EXPECT_NEAR(paint.g, 77, 2);
  EXPECT_NEAR(paint.b, 51, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.keyword)
      mat->EnableKeyword("_DETAIL_MULX2");
    else
      mat->DisableKeyword("_DETAIL_MULX2");
    mat->SetTexture("_DetailAlbedoMap", Detail(c.left, c.right));
    mat->SetTextureScale("_DetailAlbedoMap", c.scale);
    mat->SetFloat("_UVSec", c.uvSec);
    Rgba got = Draw().at(kWidth / 2, kHeight / 2);
    auto expect = [&](float v) { return std::min(255.0f, v * c.factor); };
    EXPECT_NEAR(got.r, expect(102), 3);
    EXPECT_NEAR(got.g, expect(77), 3);
    EXPECT_NEAR(got.b, expect(51), 3);
  }
  // The main texture's scale and offset move the base picture the same way.
  auto base = Detail(255, 0);
  mat->DisableKeyword("_DETAIL_MULX2");
  mat->SetMainTexture(base);
  EXPECT_NEAR(Draw().at(kWidth / 2, kHeight / 2).r, 102, 3);
  mat->SetTextureOffset(Material::kMainTexture, {0.5f, 0});
  EXPECT_NEAR(Draw().at(kWidth / 2, kHeight / 2).r, 0, 3);
}

}  // namespace
}  // namespace vx::test
