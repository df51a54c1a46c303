// The garage camera rig as shipped: preset views, the touch orbit with its decay and tilt
// limits, the drag switches, and the animator's switch-off after the general view.
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "customisation/CameraController.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"

namespace vx::test {
namespace {

class GarageRigTest : public CameraTest {
 protected:
  GarageRigTest()
      : rig_(Copy("VX_Assets/UI/GarageCameraRig")),
        cam_(*rig_.Get<CameraController>()),
        anim_(*rig_.Get<Animator>()) {}

  // Past the general view's second, so the orbit alone moves the rig.
  void Settle() {
    // 72 frames, well past the one-second switch-off. A failed ASSERT here only leaves Settle; the
    // calling test runs on.
    Run(1.2f);
    ASSERT_FALSE(anim_.enabled());
    ASSERT_TRUE(cam_.operatePermit);
  }
  // Each phase gets a frame of its own, so the controller sees the press, the move and the lift
  // one after another.
  void Drag(Vec2 from, Vec2 to) {
    input().PointerDown(0, from);
    Frame();
    input().PointerMove(0, to);
    Frame();
    input().PointerUp(0, to);
    Frame();
  }
  float TurnY() const { return rig_.transform().eulerAngles().y; }
  float TiltZ() const { return Signed(rig_.transform().eulerAngles().z); }

  // Kept first: the other two are looked up on it, and members are initialised in the order they
  // are declared.
  SceneObject& rig_;
  CameraController& cam_;
  Animator& anim_;
};

TEST_F(GarageRigTest, EveryPresetViewLooksAtTheShowroomSpot) {
  Camera* camera = rig_.GetInChildren<Camera>();
  ASSERT_TRUE(camera);
  Frame();
  EXPECT_EQ(Camera::Main(engine_), camera);
  std::vector<Vec3> eyes;
  for (int view = 0; view <= 7; ++view) {
    SCOPED_TRACE(view);
    cam_.ViewPosition(view);
    Run(0.9f);
    const Transform& t = camera->transform();
    const Vec3 toSpot = Vec3{0, 0.5f, 0} - t.position();
    // The part of the way to the spot that lies along the view; over 0.5 puts the spot in front of
    // the camera, and taking it away below leaves the sideways miss.
    const float along = Vec3::Dot(toSpot, t.forward());
    EXPECT_GT(along, 0.5f);
    // The view's line of sight passes close to the car at the spot.
    EXPECT_LT((toSpot - t.forward() * along).Length(), 1.8f);
    // Compares with all earlier views, so no two presets may share a place.
    for (Vec3 e : eyes) EXPECT_GT(Vec3::Distance(e, t.position()), 0.5f);
    eyes.push_back(t.position());
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(GarageRigTest, PresetViewsBlockTheOrbitAndKeepTheAnimatorOn) {
  Settle();
  cam_.ViewPosition(5);
  EXPECT_FALSE(cam_.operatePermit);
  EXPECT_TRUE(anim_.enabled());
  EXPECT_EQ(anim_.GetInteger("State"), 5);
  // Long enough to reach the view and to outlast a one-second switch-off, had the preset started
  // one.
  Run(2);
  const Quat held = rig_.transform().rotation();
  Drag({300, 300}, {500, 300});
  Run(0.5f);
  // The drag is dropped, not saved up: with velocity stored, the rig would swing once the orbit is
  // allowed again.
  EXPECT_FLOAT_EQ(cam_._xRotation, 0);
  EXPECT_LT(Quat::Angle(held, rig_.transform().rotation()), 1e-3f);
  EXPECT_TRUE(anim_.enabled());
}

TEST_F(GarageRigTest, GeneralViewSwitchesTheAnimatorOffAfterOneSecond) {
  cam_.ViewPosition(4);
  Run(1);
  cam_.ViewPosition(0);
  EXPECT_TRUE(cam_.operatePermit);
  // 54 frames, then 12 more: the checks close in on the second from both sides, at 0.9 s and 1.1
  // s.
  Run(0.9f);
  EXPECT_TRUE(anim_.enabled());
  Run(0.2f);
  EXPECT_FALSE(anim_.enabled());
}

TEST_F(GarageRigTest, PresetWithinTheSecondCancelsTheSwitchOff) {
  Settle();
  cam_.ViewPosition(0);
  Run(0.5f);
  cam_.ViewPosition(3);
  Run(1.5f);
  EXPECT_TRUE(anim_.enabled());
  EXPECT_EQ(anim_.GetInteger("State"), 3);

  // Two general views in a row leave one pending switch-off, which the preset cancels.
  cam_.ViewPosition(0);
  Run(0.3f);
  cam_.ViewPosition(0);
  Run(0.3f);
  // The first switch-off would fall due at 1 s, the second at 1.3 s. The preset comes at 0.6 s and
  // the run ends at 2.1 s, so either one left over would show.
  cam_.ViewPosition(6);
  Run(1.5f);
  EXPECT_TRUE(anim_.enabled());
}

TEST_F(GarageRigTest, FlingKeepsTurningAndSlowsByTheDecayEachFrame) {
  Settle();
  const float keep = 1 - cam_._lerpRate;
  float before = TurnY();
  input().PointerDown(0, {400, 300});
  Frame();
  EXPECT_NEAR(AngleStep(before, TurnY()), 0, 1e-4f);
  before = TurnY();
  input().PointerMove(0, {460, 300});
  Frame();
  float step = AngleStep(before, TurnY());
  // The decay already counts in the frame of the move, hence the factor `keep` on the first step.
  EXPECT_NEAR(step, 60 * cam_.rotationSpeed * keep, 1e-3f);
  input().PointerUp(0, {460, 300});
  for (int i = 0; i < 20; ++i) {
    before = TurnY();
    Frame();
    const float next = AngleStep(before, TurnY());
    // Measured against the last real step, not the first one, so small errors do not pile up over
    // the 20 frames.
    EXPECT_NEAR(next, step * keep, 2e-3f) << "frame " << i;
    step = next;
  }
  EXPECT_GT(step, 0);
  EXPECT_NEAR(TiltZ(), -12, 1e-3f);  // a horizontal fling does not tilt
}

TEST_F(GarageRigTest, VerticalDragsTiltAtHalfRateAgainstTheFinger) {
  Settle();
  const float keep = 1 - cam_._lerpRate;
  const float before = TiltZ();
  input().PointerDown(0, {400, 300});
  Frame();
  input().PointerMove(0, {400, 310});  // finger up by 10 pixels
  Frame();
  // From 300 to 310 is +10 pixels, and the tilt goes down: half the turning rate, less one frame's
  // decay.
  EXPECT_NEAR(TiltZ() - before, -10 * cam_.rotationSpeed * 0.5f * keep, 1e-3f);
}

TEST_F(GarageRigTest, TiltStopsExactlyAtItsLimits) {
  Settle();
  struct Case {
    const char* name;
    float startZ;  // as read back, 0..360
    float minY, maxY;
    float tiltPixels;  // handed to Rotate as a vertical drag
    float expectZ;     // signed
    bool clamps;
  };
  // Limits compare signed angles. Taken as 350, the third start would lie above 20 and stop at 20,
  // not at -5; the fourth would be pulled to 0 instead of staying at -10.
  const Case cases[] = {
      {"pushed below the lower limit", 348, -40, -2, -400, -40, true},
      {"pushed above the upper limit", 348, -40, -2, 400, -2, true},
      {"350 reads as -10, below -5", 350, -5, 20, 0, -5, true},
      {"350 reads as -10, inside -20..0", 350, -20, 0, 0, -10, false},
      {"10 above an upper limit of 5", 10, -20, 5, 0, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.log().Clear();
    // Velocity from the last case would still push the tilt in this one.
    cam_._xRotation = cam_._yYRotation = 0;
    cam_.minY = c.minY;
    cam_.maxY = c.maxY;
    rig_.transform().SetEulerAngles({0, 40, c.startZ});
    cam_.Rotate(0, c.tiltPixels);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(TiltZ(), c.expectZ, 1e-3f);
    EXPECT_NEAR(rig_.transform().eulerAngles().y, 40, 1e-3f);
    // One line for each stop at a limit, however long the fling presses on.
    EXPECT_EQ(LinesContaining("clamped to"), c.clamps ? 1 : 0);
  }
}

TEST_F(GarageRigTest, DragSwitchesGateEachDirection) {
  Settle();
  struct Case {
    bool xPermit, yPermit;
    Vec2 to;
    bool turns, tilts;
  };
  const Case cases[] = {
      {false, true, {500, 300}, false, false}, {true, false, {400, 380}, false, false},
      {false, true, {400, 380}, false, true},  {true, false, {500, 300}, true, false},
      {true, true, {500, 380}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xPermit << c.yPermit << " to " << c.to.x << "," << c.to.y);
    cam_._xRotation = cam_._yYRotation = 0;
    rig_.transform().SetEulerAngles({0, 40, -20});
    cam_.xPermit = c.xPermit;
    cam_.yPermit = c.yPermit;
    Drag({400, 300}, c.to);
    EXPECT_EQ(std::abs(AngleStep(40, TurnY())) > 1e-3f, c.turns);
    EXPECT_EQ(std::abs(TiltZ() + 20) > 1e-3f, c.tilts);
    // Rotate obeys the same switches.
    cam_._xRotation = cam_._yYRotation = 0;
    cam_.Rotate(50, 50);
    EXPECT_EQ(cam_._xRotation != 0, c.xPermit);
    EXPECT_EQ(cam_._yYRotation != 0, c.yPermit);
  }
}

TEST_F(GarageRigTest, OverlaysFreezeTheOrbitWithItsVelocity) {
  Settle();
  cam_.Rotate(40, 0);
  Frame();
  cam_.operatePermit = false;  // an overlay opens
  // Read after a frame of decay. It must come back unchanged: while the orbit is barred, neither
  // the decay nor the 200-pixel drag may touch it.
  const float velocity = cam_._xRotation;
  const float y = TurnY();
  Drag({400, 300}, {600, 300});
  Run(0.5f);
  EXPECT_FLOAT_EQ(cam_._xRotation, velocity);
  EXPECT_NEAR(AngleStep(y, TurnY()), 0, 1e-4f);
  cam_.operatePermit = true;  // and closes: the turn carries on
  Frame();
  EXPECT_GT(AngleStep(y, TurnY()), 0);
}

}  // namespace
}  // namespace vx::test
