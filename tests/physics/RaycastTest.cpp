/*
 * Casts rays at boxes, a trigger and a long slab and checks what they report. New objects are
 * found without a step, while a fixed collider that has moved gets one frame first.
 */
#include "PhysicsFixture.h"

namespace vx::test {
namespace {

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndItsOwner) {
  auto& ground = Ground();
  RigidBody& crate = Box("Crate", {0, 5, 0});
  crate.useGravity = false;
  auto& top = engine().CreateObject("Top", &crate.object());
  top.transform().SetLocalPosition({0, 1, 0});
  top.Add<BoxCollider>();
  auto& zone = engine().CreateObject("Zone");
  zone.transform().SetPosition({0, 10, 0});
  zone.Add<SphereCollider>().isTrigger = true;

  RaycastHit hit;
  // Top's upper face is at 5 + 1 + 0.5 = 6.5, and 20 - 6.5 = 13.5. The direction has length 2, yet
  // the distance comes back in metres.
  ASSERT_TRUE(world().Raycast({0, 20, 0}, {0, -2, 0}, 100, hit));
  EXPECT_EQ(hit.object, &top);  // the child collider, triggers ignored
  EXPECT_EQ(hit.body, &crate);
  EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 13.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);

  RaycastFilter withTriggers;
  withTriggers.hitTriggers = true;
  ASSERT_TRUE(world().Raycast({0, 20, 0}, {0, -1, 0}, 100, hit, withTriggers));
  EXPECT_EQ(hit.object, &zone);

  RaycastFilter past;
  // Ignoring the body passes over its child's collider as well, so the ray goes on to the ground.
  past.ignoreBody = &crate;
  ASSERT_TRUE(world().Raycast({0, 20, 0}, {0, -1, 0}, 100, hit, past));
  EXPECT_EQ(hit.object, &ground);
  EXPECT_FALSE(world().Raycast({0, 20, 0}, {0, -1, 0}, 5, hit));  // too short

  // Hiding the parent takes Top out of the ray's way too, without a step.
  crate.object().Hide();
  ASSERT_TRUE(world().Raycast({0, 20, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.object, &ground);
}

TEST_F(PhysicsTest, MovedFixedColliderIsFoundWhereItNowIs) {
  auto& wall = engine().CreateObject("Wall");
  wall.Add<BoxCollider>();
  RaycastHit hit;
  EXPECT_TRUE(world().Raycast({0, 0, -5}, {0, 0, 1}, 10, hit));
  wall.transform().SetPosition({20, 0, 0});
  Run(0.02f);
  EXPECT_FALSE(world().Raycast({0, 0, -5}, {0, 0, 1}, 10, hit));
  EXPECT_TRUE(world().Raycast({20, 0, -5}, {0, 0, 1}, 10, hit));
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST_F(PhysicsTest, RaycastsOnALongRoadSlabAreExact) {
  // A 6 km slab, as a straight road is built: every wheel ray must find its top exactly.
  auto& road = engine().CreateObject("Road");
  road.transform().SetPosition({0, -0.5f, 2500});
  road.transform().SetLocalScale({400, 1, 6000});
  road.Add<BoxCollider>();
  for (int i = 0; i < 200; ++i) {
    RaycastHit hit;
    // Rays start 0.3 to 0.5 above the top at y = 0, so from.y is the expected distance; z runs
    // from -300 to 671, within the slab's -500 to 5500.
    Vec3 from{(i % 7) * 0.37f - 1, 0.3f + (i % 5) * 0.05f, (i % 11) * 97.1f - 300};
    ASSERT_TRUE(world().Raycast(from, {0, -1, 0}, 1, hit)) << i;
    EXPECT_NEAR(hit.distance, from.y, 1e-4f) << i;
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f) << i;
  }
}

}  // namespace
}  // namespace vx::test
