// A car's parts drawn from their coarser meshes where they are small in the view: seen close,
// every part is drawn from its finest mesh, as plain drawing does; seen from the chase camera's
// distance and further, the car costs far fewer triangles and the picture stays the plain one's
// to within a coarser body's shading.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlFixture.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

constexpr int kW = 320, kH = 180;

class PartDetailTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseShippedContent();
    auto& res = engine().resources();
    auto car = res.Load<Template>("VX_Assets/Cars/VX_Kestrel");
    auto wheel = res.Load<Template>("VX_Assets/Wheels/Wheel_Classic");
    ASSERT_TRUE(car && wheel);
    SceneObject* body = engine().Copy(*car);
    ASSERT_TRUE(body);
    const auto* controller = body->Get<VehicleController>();
    ASSERT_TRUE(controller);
    for (Transform* at :
         {controller->frontLeftWheelTransform, controller->frontRightWheelTransform,
          controller->rearLeftWheelTransform, controller->rearRightWheelTransform}) {
      ASSERT_TRUE(at);
      wheels_.push_back(engine().Copy(*wheel, &at->object()));
      ASSERT_TRUE(wheels_.back());
    }
    frontLeft_ = controller->frontLeftWheelTransform->position();
    tyre_ = res.Load<Template>("VX_Assets/Tires/Tire_18")->root().Get<MeshRenderer>();
    ASSERT_TRUE(tyre_ && tyre_->mesh() && !tyre_->coarserMeshes().empty());

    auto& sunObj = engine().CreateObject("Sun");
    sunObj.transform().SetEulerAngles({50, -30, 0});
    auto& sun = sunObj.Add<Light>();
    sun.kind = LightKind::Directional;
    sun.shadows = true;
    auto& camObj = engine().CreateObject("Camera");
    camera_ = &camObj.transform();
    auto& cam = camObj.Add<Camera>();
    cam.isMain = true;
    cam.clear = CameraClear::Color;
    quality_.shadows = true;
    quality_.shadowMapSize = 1024;
  }

  struct Frame {
    Bitmap picture;
    int triangles;
  };
  Frame Seen(bool plain) {
    renderer_->SetPlainDrawing(plain);
    Bitmap picture = DrawAt(kW, kH, quality_);
    return {std::move(picture), renderer_->sceneStats().triangles};
  }

  Transform* camera_ = nullptr;
  std::vector<SceneObject*> wheels_;  // FL FR RL RR
  Vec3 frontLeft_;
  MeshRenderer* tyre_ = nullptr;
  RenderQuality quality_;
};

TEST_F(PartDetailTest, CloseWheelsAreFineAndFarOnesCoarseWithThePlainPicture) {
  // Half a metre from the front left wheel, as the garage's caliper view: its finest meshes (the
  // wheel across the car, in view behind it, is left out: it is further away).
  camera_->SetPosition(frontLeft_ + Vec3{-0.5f, 0.1f, 0});
  camera_->LookAt(frontLeft_);
  for (std::size_t i = 1; i < wheels_.size(); ++i) wheels_[i]->Hide();
  const Frame closePlain = Seen(true), closeFast = Seen(false);
  EXPECT_EQ(closeFast.triangles, closePlain.triangles);
  for (SceneObject* w : wheels_) w->Show();

  // From behind at the chase camera's distance, and from across a street.
  const auto triangles = [](const std::shared_ptr<Mesh>& m) {
    return static_cast<int>(m->triangleCount());
  };
  const int coarseSaving =
      triangles(tyre_->mesh()) - triangles(tyre_->coarserMeshes().front().mesh);
  const int farSaving = triangles(tyre_->mesh()) - triangles(tyre_->ShadowMesh());
  for (float distance : {6.0f, 30.0f}) {
    SCOPED_TRACE(distance);
    camera_->SetPosition({0, distance * 0.35f, -distance});
    camera_->LookAt({0, 0.6f, 0});
    const Frame plain = Seen(true), fast = Seen(false);
    // Every tyre at least coarse; from across the street all of them at the coarsest.
    EXPECT_LE(fast.triangles, plain.triangles - 4 * (distance > 10 ? farSaving : coarseSaving));
    // The coarser body keeps the outline to a pixel here and there; its fewer facets shade a
    // little differently, a few of its pixels by more than a trace.
    const Rgba sky = plain.picture.at(0, 0);
    const auto isSky = [&](Rgba c) { return c.r == sky.r && c.g == sky.g && c.b == sky.b; };
    int outline = 0, off = 0;
    long total = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Rgba a = fast.picture.at(x, y), b = plain.picture.at(x, y);
        int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        total += d;
        off += d > 12;
        outline += isSky(a) != isSky(b);
      }
    EXPECT_LE(outline, kW * kH / 2000) << "pixels of the outline that differ";
    EXPECT_LE(off, kW * kH / 100) << "pixels that differ";
    EXPECT_LT(static_cast<double>(total) / (kW * kH), 0.5) << "mean difference";
  }
}

TEST_F(PartDetailTest, LessMeshDetailTakesTheCoarserMeshesNearer) {
  // From the chase camera's distance the tyres are coarse at full detail; at a quarter of it
  // they are at their coarsest and the car costs fewer triangles, while plain drawing keeps the
  // finest meshes at any detail.
  camera_->SetPosition({0, 2.1f, -6});
  camera_->LookAt({0, 0.6f, 0});
  const Frame full = Seen(false), plain = Seen(true);
  quality_.meshDetail = 0.25f;
  const Frame less = Seen(false), lessPlain = Seen(true);
  EXPECT_EQ(lessPlain.triangles, plain.triangles);
  const int coarseToFar = static_cast<int>(tyre_->coarserMeshes().front().mesh->triangleCount() -
                                           tyre_->ShadowMesh()->triangleCount());
  ASSERT_GT(coarseToFar, 0);
  EXPECT_LE(less.triangles, full.triangles - 4 * coarseToFar);
}

}  // namespace
}  // namespace vx::test
