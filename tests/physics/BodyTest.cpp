/*
 * Puts single rigid bodies through a real engine and physics world: resting, joining and leaving,
 * pushes, kinematic motion, teleporting, interpolation, sleep and centre of mass. The tests build
 * a scene, let time pass with Run or Step, and compare the body's own pose, rb.position(), or the
 * transform's shown pose with a value worked out by hand. Moves made through a transform get a Run
 * before the body is checked; velocity changes on a body in the world are read back at once.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace vx::test {
namespace {

// One row of the table below. `shape` only prepares the object, because the test creates it and
// adds the body afterwards. `name` becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores.
struct RestCase {
  const char* name;
  std::function<void(SceneObject&)> shape;
  float restHeight;  // of the object's origin above the ground
};

class RestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, FallingShapeComesToRestOnTheGroundAtItsOwnHeight) {
  Ground();
  auto& o = engine().CreateObject("Falling");
  o.transform().SetPosition({0, 3, 0});
  GetParam().shape(o);
  auto& rb = o.Add<RigidBody>();
  rb.mass = 2;
  Run(3);
  EXPECT_NEAR(o.transform().position().y, GetParam().restHeight, 0.03f);
  EXPECT_NEAR(rb.velocity().Length(), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RestTest,
    ::testing::Values(RestCase{"Box",
                               [](SceneObject& o) {
                                 o.Add<BoxCollider>().size = {1, 0.4f, 1};
                               },
                               0.2f},
                      RestCase{"ScaledBox",
                               [](SceneObject& o) {
                                 // The scale stretches the collider too: 0.4 * 2 = 0.8 high, so
                                 // the origin rests at 0.4.
                                 o.transform().SetLocalScale({1, 2, 1});
                                 o.Add<BoxCollider>().size = {1, 0.4f, 1};
                               },
                               0.4f},
                      RestCase{"Sphere",
                               [](SceneObject& o) { o.Add<SphereCollider>().radius = 0.3f; }, 0.3f},
                      RestCase{"CapsuleStanding",
                               [](SceneObject& o) {
                                 auto& c = o.Add<CapsuleCollider>();
                                 c.radius = 0.25f;
                                 // The height includes the round ends, so half of 1.5 lies below
                                 // the origin; as the straight part alone it would give 0.75 +
                                 // 0.25 = 1.
                                 c.height = 1.5f;
                               },
                               0.75f},
                      RestCase{"OffsetCentre",
                               [](SceneObject& o) {
                                 auto& b = o.Add<BoxCollider>();
                                 b.size = {1, 1, 1};
                                 // Raising the centre by half the size puts the bottom face at the
                                 // origin, hence a rest height of 0.
                                 b.center = {0, 0.5f, 0};
                               },
                               0.0f},
                      RestCase{"CompoundThroughChildren",
                               [](SceneObject& o) {
                                 // A plank on two legs: the legs decide how high it rests.
                                 o.Add<BoxCollider>().size = {2, 0.2f, 1};
                                 for (float x : {-0.8f, 0.8f}) {
                                   auto& leg = o.engine().CreateObject("Leg", &o);
                                   // Centre at -0.4 and half height 0.3 put the foot at -0.7; the
                                   // plank's own underside is only at -0.1.
                                   leg.transform().SetLocalPosition({x, -0.4f, 0});
                                   leg.Add<BoxCollider>().size = {0.2f, 0.6f, 1};
                                 }
                               },
                               0.7f},
                      RestCase{"ConvexMeshOnABody",
                               [](SceneObject& o) {
                                 // Vertices alone, with no triangles. The flat base at -0.25 sets
                                 // the height, not half of the 0.75 the shape measures.
                                 auto& m = o.Add<MeshCollider>();
                                 m.vertices = {{-0.5f, -0.25f, -0.5f},
                                               {0.5f, -0.25f, -0.5f},
                                               {0.5f, -0.25f, 0.5f},
                                               {-0.5f, -0.25f, 0.5f},
                                               {0, 0.5f, 0}};
                               },
                               0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodyAndCollidersJoinTheWorldWhenShownAndLeaveWhenHidden) {
  Ground();
  RigidBody& rb = Box("Crate", {0, 0.5f, 0});
  Run(0.1f);
  EXPECT_EQ(world().bodyCount(), 1u);
  EXPECT_EQ(world().staticCount(), 1u);  // the ground
  EXPECT_TRUE(rb.inWorld());

  // Leaving shows at once, with no Run in between, whereas joining is checked after one.
  rb.object().Hide();
  EXPECT_FALSE(rb.inWorld());
  EXPECT_EQ(world().bodyCount(), 0u);
  rb.object().Show();
  Run(0.1f);
  EXPECT_TRUE(rb.inWorld());

  // Without its body the collider stays behind as a fixed one.
  rb.SetEnabled(false);
  Run(0.1f);
  EXPECT_EQ(world().bodyCount(), 0u);
  EXPECT_EQ(world().staticCount(), 2u);
  rb.SetEnabled(true);
  Run(0.1f);
  EXPECT_EQ(world().bodyCount(), 1u);
  EXPECT_EQ(world().staticCount(), 1u);

  engine().Destroy(&rb.object());
  Run(0.1f);
  EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(PhysicsTest, VelocitiesForcesAndFrozenAxes) {
  RigidBody& rb = Box("Puck", {0, 10, 0}, {1, 1, 1}, 2);
  rb.useGravity = false;
  rb.SetVelocity({1, 0, 0});  // kept until the body enters the world
  Run(1);
  EXPECT_NEAR(rb.position().x, 1, 0.01f);
  EXPECT_NEAR(rb.position().y, 10, 1e-4f);

  rb.SetVelocity({});
  rb.AddForce({0, 0, 4}, PushMode::Impulse);  // 4 N s on 2 kg
  EXPECT_NEAR(rb.velocity().z, 2, 1e-4f);
  // SpeedChange leaves the mass out, so -2 cancels the 2 m/s exactly; divided by 2 kg it would
  // leave 1.
  rb.AddForce({0, 0, -2}, PushMode::SpeedChange);
  EXPECT_NEAR(rb.velocity().z, 0, 1e-4f);

  auto& spinner = Box("Spinner", {5, 10, 0});
  spinner.useGravity = false;
  spinner.freezePosition = {true, true, true};
  // One step brings the spinner into the world first, so the calls below act on a live body.
  Run(0.02f);
  spinner.SetAngularVelocity({0, 2, 0});
  // On 1 kg this would mean 100 m/s, or 50 m in the half second, without the frozen axes.
  spinner.AddForce({100, 0, 0}, PushMode::Impulse);
  Run(0.5f);
  EXPECT_NEAR(spinner.position().x, 5, 1e-4f);
  EXPECT_NEAR(spinner.angularVelocity().y, 2, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  Ground();
  RigidBody& pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 2});
  pusher.isKinematic = true;
  RigidBody& crate = Box("Crate", {0, 0.5f, 0});
  Run(0.5f);
  for (int i = 0; i < 100; ++i) {
    // 0.04 m per 0.02 s is 2 m/s. The last i is 99, so the pusher ends at -3 + 3.96 = 0.96 with
    // its front face at 1.46.
    pusher.transform().SetPosition({-3 + i * 0.04f, 0.5f, 0});
    Run(0.02f);
  }
  EXPECT_NEAR(pusher.position().x, 0.96f, 1e-3f);
  EXPECT_GT(crate.position().x, 1.4f);  // pushed ahead of the pusher's front face
}

TEST_F(PhysicsTest, MovingTheTransformMovesTheBodyAndTeleportStopsNothing) {
  Ground();
  RigidBody& rb = Box("Crate", {0, 0.5f, 0});
  Run(1);
  rb.transform().SetPosition({10, 0.5f, 0});
  Run(0.1f);
  EXPECT_NEAR(rb.position().x, 10, 1e-3f);

  rb.SetVelocity({3, 0, 0});
  // The transform follows without a step, and the velocity stays in world axes: still 3 along x
  // although the body has turned by 90 degrees.
  rb.Teleport({-10, 0.5f, 0}, Quat::Euler(0, 90, 0));
  EXPECT_NEAR(rb.transform().position().x, -10, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
  EXPECT_NEAR(rb.transform().eulerAngles().y, 90, 0.01f);
}

TEST_F(PhysicsTest, InterpolatedBodyShowsThePoseBetweenTheLastTwoSteps) {
  RigidBody& rb = Box("Glider", {0, 10, 0});
  rb.useGravity = false;
  rb.interpolate = true;
  rb.SetVelocity({1, 0, 0});
  Run(0.2f);  // whole steps: the shown pose is the previous step's
  // At 1 m/s and 0.02 s per step the body moves 0.02 m a step. position() is the pose of the last
  // step, the transform the blended one.
  const float exact = rb.position().x;
  EXPECT_NEAR(rb.transform().position().x, exact - 0.02f, 1e-4f);
  engine().Step(0.01f);  // half a step: no step runs, the blend moves on
  EXPECT_NEAR(rb.position().x, exact, 1e-5f);
  EXPECT_NEAR(rb.transform().position().x, exact - 0.01f, 1e-4f);
  // The two halves complete a step, so the shown pose arrives at what was the newest one before.
  engine().Step(0.01f);
  EXPECT_NEAR(rb.position().x, exact + 0.02f, 1e-4f);
  EXPECT_NEAR(rb.transform().position().x, exact, 1e-4f);
}

TEST_F(PhysicsTest, StepsOutsideTheFrameLoopNeverThrowTheShownPoseAway) {
  // A harness may step the world itself and then hand over to ordinary frames; the shown pose
  // must stay between the last two steps whatever the frames' own timing makes of that.
  RigidBody& rb = Box("Glider", {0, 10, 0});
  rb.useGravity = false;
  rb.interpolate = true;
  rb.SetVelocity({0, 5, 0});
  Run(0.1f);
  for (int i = 0; i < 200; ++i) world().PhysicsStep(engine(), engine().time().fixedStep());
  for (float dt : {0.02f, 0.01f, 0.005f, 0.03f, 0.2f}) {
    engine().Step(dt);
    const float shown = rb.transform().position().y, exact = rb.position().y;
    EXPECT_LE(shown, exact + 1e-4f) << dt;
    EXPECT_GE(shown, exact - 5 * 0.02f - 1e-4f) << dt;  // at most one step behind
  }
}

TEST_F(PhysicsTest, RestingBodyFallsAsleepAndWakesWhenTouched) {
  Ground();
  RigidBody& rb = Box("Crate", {0, 0.5f, 0});
  Run(4);
  EXPECT_TRUE(rb.IsSleeping());
  // 5 N s on 1 kg gives 5 m/s, enough to slide well past 0.1 m in 0.2 s.
  rb.AddForce({0, 0, 5}, PushMode::Impulse);
  EXPECT_FALSE(rb.IsSleeping());
  Run(0.2f);
  EXPECT_GT(rb.position().z, 0.1f);
}

TEST_F(PhysicsTest, CentreOfMassMovesWithoutMovingTheObject) {
  Ground();
  RigidBody& rb = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
  Run(1);
  rb.SetCenterOfMass({0, -0.3f, 0});
  EXPECT_NEAR(rb.worldCenterOfMass().y, 0.2f, 1e-3f);
  Run(0.5f);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.02f);
  // A push at the centre of mass moves, one at the top also turns.
  EXPECT_NEAR(rb.EffectiveMass(rb.worldCenterOfMass(), {1, 0, 0}), 10, 1e-2f);
  // This point is 0.8 above the lowered centre of mass, so part of the push goes into turning and
  // less mass is felt.
  EXPECT_LT(rb.EffectiveMass(rb.position() + Vec3{0, 0.5f, 0}, {1, 0, 0}), 10);
}

}  // namespace
}  // namespace vx::test
