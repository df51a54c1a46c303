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
  past.ignoreBody = &crate;
  ASSERT_TRUE(world().Raycast({0, 20, 0}, {0, -1, 0}, 100, hit, past));
  EXPECT_EQ(hit.object, &ground);
  EXPECT_FALSE(world().Raycast({0, 20, 0}, {0, -1, 0}, 5, hit));  // too short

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
