// The small touch components: pinch zoom limits, the spherical orbit, the drag turner, the
// fixed-distance orbit and the one-car-at-a-time showroom.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraFixture.h"
#include "customisation/CameraOrbit.h"
#include "customisation/GarageCarManager.h"
#include "customisation/PinchZoom.h"
#include "customisation/TouchCamera.h"
#include "customisation/VX_CameraOrbit.h"
#include "engine/graphics/Camera.h"

namespace vx::test {
namespace {

class TouchTest : public CameraTest {
 protected:
  // Two fingers down at a and b, then moved to a2 and b2.
  void Pinch(Vec2 a, Vec2 b, Vec2 a2, Vec2 b2) {
    // Both fingers land in one frame and move in the next, so the gap changes once, in a single
    // step.
    input().PointerDown(1, a);
    input().PointerDown(2, b);
    Frame();
    input().PointerMove(1, a2);
    input().PointerMove(2, b2);
    Frame();
    input().PointerUp(1, a2);
    input().PointerUp(2, b2);
    Frame();
  }
};

TEST_F(TouchTest, PinchZoomKeepsTheViewWithinItsLimits) {
  struct Case {
    const char* name;
    bool orthographic;
    float start;
    float gapBefore, gapAfter;  // pixels between the fingers
    float expect;
  };
  // In perspective a pixel is worth 0.1 degrees: closing from 400 to 300 adds 10 to 60. In
  // orthographic it is worth 0.5: closing by 10 adds 5. Closing by 1200 at 170 would give 290,
  // which stops at 179.9.
  const Case cases[] = {
      {"fingers together widen", false, 60, 400, 300, 70},
      {"fingers apart narrow", false, 60, 300, 400, 50},
      {"never wider than 179.9", false, 170, 1200, 0, 179.9f},
      {"never narrower than 0.1", false, 5, 0, 1200, 0.1f},
      {"orthographic grows", true, 5, 300, 290, 10},
      {"orthographic never below 0.1", true, 5, 10, 900, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = engine_.CreateObject(c.name);
    auto cam = std::make_unique<Camera>();
    cam->orthographic = c.orthographic;
    // Both get the start value, since the check reads just the one the mode uses.
    cam->fieldOfView = cam->orthographicSize = c.start;
    Camera& camera = Attach(o, std::move(cam));
    PinchZoom& zoom = Attach<PinchZoom>(o);
    Frame();
    ASSERT_EQ(zoom.camera, &camera);
    // Centred on x 640: a gap of 400 puts the fingers at 440 and 840, and only the gap changes.
    Pinch({640 - c.gapBefore / 2, 360}, {640 + c.gapBefore / 2, 360}, {640 - c.gapAfter / 2, 360},
          {640 + c.gapAfter / 2, 360});
    EXPECT_NEAR(c.orthographic ? camera.orthographicSize : camera.fieldOfView, c.expect, 1e-3f);
    // The old zoom must be gone before the next case, or it would answer that pinch as well.
    engine_.Destroy(&o);
    Frame();
  }
}

TEST_F(TouchTest, PinchZoomIgnoresOneFinger) {
  SceneObject& o = engine_.CreateObject("cam");
  Camera& camera = Attach<Camera>(o);
  Attach<PinchZoom>(o);
  input().Drag(1, {100, 100}, {400, 100}, 0.2f);
  Run(0.4f);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60);
}

TEST_F(TouchTest, TouchCameraOrbitsTheOriginAndZoomsByPinching) {
  SceneObject& target = engine_.CreateObject("target");
  target.transform().SetPosition({0, 1, 0});
  SceneObject& eye = engine_.CreateObject("eye");
  auto cam = std::make_unique<Camera>();
  cam->isMain = true;
  Camera& camera = Attach(eye, std::move(cam));
  auto orbit = std::make_unique<TouchCamera>();
  orbit->target = &target.transform();
  TouchCamera& tc = Attach(eye, std::move(orbit));

  Frame();
  // The orbit goes round the world's origin at distance 5, not round the target at height 1; the
  // target only sets where the camera looks.
  EXPECT_NEAR(Vec3::Distance(eye.transform().position(), {0, 0, 0}), 5, 1e-4f);
  input().PointerDown(1, {100, 100});
  Frame();
  input().PointerMove(1, {130, 100});
  Frame();
  // One degree a pixel, kept in radians: 30 pixels give 0.5236, which puts the eye at x 2.5 and z
  // 4.33.
  EXPECT_NEAR(tc.theta, 30 * 0.017453292f, 1e-5f);
  input().PointerUp(1, {130, 100});
  Frame();
  const Vec3 p = eye.transform().position();
  EXPECT_NEAR(p.x, 5 * std::sin(tc.theta), 1e-4f);
  EXPECT_NEAR(p.z, 5 * std::cos(tc.theta), 1e-4f);
  const Vec3 toTarget =
      (target.transform().position() - camera.transform().position()).Normalized();
  EXPECT_GT(Vec3::Dot(camera.transform().forward(), toTarget), 0.9999f);

  const float theta = tc.theta;
  Pinch({500, 360}, {700, 360}, {450, 360}, {750, 360});  // spread by 100 pixels
  EXPECT_NEAR(tc.zoomDistance, 5 - 100 * tc.deltaWeight, 1e-4f);
  // Two fingers zoom without turning, so the angle from the single drag stays.
  EXPECT_NEAR(tc.theta, theta, 1e-6f);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(TouchTest, DragTurnerRotatesItsObjectAndLogsEachPhase) {
  SceneObject& obj = engine_.CreateObject("turned");
  SceneObject& o = engine_.CreateObject("turner");
  auto c = std::make_unique<VX_CameraOrbit>();
  c->Obj = &obj;
  Attach(o, std::move(c));
  input().PointerDown(1, {100, 200});
  Frame();
  EXPECT_EQ(LinesContaining("Touch phase began at: (100.0, 200.0)"), 1);
  input().PointerMove(1, {110, 200});
  Frame();
  EXPECT_EQ(LinesContaining("Touch phase Moved"), 1);
  // Ten pixels to the right turn by -8 degrees, read back as 352 and made signed.
  EXPECT_NEAR(Signed(obj.transform().eulerAngles().y), -10 * 0.8f, 1e-3f);
  input().PointerUp(1, {110, 200});
  Frame();
  EXPECT_EQ(LinesContaining("Touch phase Ended"), 1);
  // The lift counts too: one line each for the frames of the press, the move and the end.
  EXPECT_EQ(LinesContaining("Touching at: "), 3);
}

TEST_F(TouchTest, FixedOrbitStartsAtItsDistanceAndFollowsDrags) {
  SceneObject& target = engine_.CreateObject("target");
  target.transform().SetPosition({1, 0, 2});
  SceneObject& o = engine_.CreateObject("orbit");
  // Two different angles, so that mixing them up would show in the checks below.
  o.transform().SetEulerAngles({20, 30, 0});
  auto c = std::make_unique<CameraOrbit>();
  c->target = &target.transform();
  CameraOrbit& orbit = Attach(o, std::move(c));
  Frame();
  EXPECT_NEAR(orbit.x, 30, 1e-3f);
  EXPECT_NEAR(orbit.y, 20, 1e-3f);
  EXPECT_NEAR(Vec3::Distance(o.transform().position(), target.transform().position()), 10, 1e-3f);
  input().PointerDown(1, {100, 100});
  Frame();
  input().PointerMove(1, {102, 100});
  Frame();
  // 2 * 250 * 0.02 is 10 degrees, so the two pixels end at 40.
  EXPECT_NEAR(orbit.x, 30 + 2 * 250 * 0.02f, 1e-3f);
  EXPECT_NEAR(Vec3::Distance(o.transform().position(), target.transform().position()), 10, 1e-3f);
  const Vec3 look = (target.transform().position() - o.transform().position()).Normalized();
  EXPECT_GT(Vec3::Dot(o.transform().forward(), look), 0.9999f);
}

TEST_F(TouchTest, ShowroomListStopsAtBothEnds) {
  SceneObject& o = engine_.CreateObject("showroom");
  auto m = std::make_unique<GarageCarManager>();
  std::vector<SceneObject*> cars;
  for (int i = 0; i < 3; ++i) cars.push_back(&engine_.CreateObject("car" + std::to_string(i)));
  m->cars = cars;
  GarageCarManager& manager = Attach(o, std::move(m));
  // One digit a car in list order, 1 for shown: "010" is the middle car alone.
  auto shown = [&] {
    std::string s;
    for (auto* c : cars) s += c->shownSelf() ? '1' : '0';
    return s;
  };
  Frame();
  // No car shows after the first frame; the first one comes up only after a short delay, within
  // the 7 frames run next.
  EXPECT_EQ(shown(), "000");
  Run(0.12f);
  EXPECT_EQ(shown(), "100");
  // At the first car the step back does nothing; it does not wrap round to the last.
  manager.PreviousButtonFunc();
  EXPECT_EQ(manager.index, 0);
  EXPECT_EQ(shown(), "100");
  // The buttons act at once, with no frame needed between presses.
  manager.NextButtonFunc();
  manager.NextButtonFunc();
  EXPECT_EQ(shown(), "001");
  manager.NextButtonFunc();
  EXPECT_EQ(manager.index, 2);
  EXPECT_EQ(shown(), "001");
  manager.PreviousButtonFunc();
  EXPECT_EQ(shown(), "010");
}

}  // namespace
}  // namespace vx::test
