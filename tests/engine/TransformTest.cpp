/*
 * Checks the engine's transforms: turning Euler angles into rotations and back, world poses worked
 * out through a chain of parents, rotation about local or world axes, and move notices to
 * listeners. The Euler cases run on bare quaternions; the others build small object chains in the
 * fixture's engine, change one link and read the result on it or further down. Within a test the
 * changes add up, so each expected pose depends on the steps before it. Reading a pose is also a
 * step of its own, because it decides whether the next move is reported.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/core/MoveListener.h"

namespace vx::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerTest, AppliedZThenXThenYAndReadBackInZeroTo360) {
  struct Case {
    Vec3 euler;
    Vec3 forward;  // image of +Z
    Vec3 up;       // image of +Y
  };
  // The last two cases turn about two axes, so they fail if the order changes. For {90, 90, 0},
  // pitch takes up to +Z and yaw then takes it to +X.
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch nose down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll left
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch, then yaw
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},   // roll, then yaw
  };
  for (const auto& c : cases) {
    Quat q = Quat::Euler(c.euler);
    ExpectNear(q * Vec3::Forward(), c.forward);
    ExpectNear(q * Vec3::Up(), c.up);
  }
  const Vec3 angles[] = {{10, 20, 30}, {350, 5, 0}, {0, 270, 45}, {45, 180, 350}};
  for (Vec3 e : angles) ExpectNear(Quat::Euler(e).EulerAngles(), e);
  // Angles outside the range come back wrapped: -10 as 350, -90 as 270 and 370 as 10.
  ExpectNear(Quat::Euler(-10, -90, 370).EulerAngles(), {350, 270, 10});
}

TEST_F(EngineTest, WorldPoseFollowsTheParentChain) {
  auto& car = engine().CreateObject("Car");
  auto& wheel = engine().CreateObject("Wheel", &car);
  car.transform().SetPosition({10, 0, 0});
  car.transform().SetEulerAngles({0, 90, 0});
  car.transform().SetLocalScale({2, 2, 2});
  wheel.transform().SetLocalPosition({0, 0, 1});
  // The local offset is scaled, turned, then moved: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0),
  // then (12, 0, 0).
  ExpectNear(wheel.transform().position(), {12, 0, 0});
  ExpectNear(wheel.transform().forward(), {1, 0, 0});
  wheel.transform().SetPosition({10, 5, 0});
  // The way back divides by the parent's scale: 5 above the car is 2.5 in its space.
  ExpectNear(wheel.transform().localPosition(), {0, 2.5f, 0});

  // Re-parenting keeps the world pose.
  auto& other = engine().CreateObject("Other");
  wheel.SetParent(&other);
  ExpectNear(wheel.transform().position(), {10, 5, 0});
  EXPECT_EQ(car.childCount(), 0);
  EXPECT_EQ(other.child(0), &wheel);
}

TEST_F(EngineTest, LookAtAndRotateInLocalOrWorldSpace) {
  auto& cam = engine().CreateObject("Cam");
  cam.transform().SetPosition({0, 0, -10});
  cam.transform().LookAt({10, 0, -10});
  ExpectNear(cam.transform().forward(), {1, 0, 0});

  auto& rig = engine().CreateObject("Rig");
  rig.transform().SetEulerAngles({0, 90, 0});
  rig.transform().Rotate({1, 0, 0}, 90, Space::Local);  // about its own right (world -Z)
  ExpectNear(rig.transform().forward(), {0, -1, 0});
  auto& rig2 = engine().CreateObject("Rig2");
  rig2.transform().SetEulerAngles({0, 90, 0});
  rig2.transform().Rotate({1, 0, 0}, 90, Space::World);  // about world X
  // Forward already lies along world X, so the turn leaves it alone and only up moves.
  ExpectNear(rig2.transform().forward(), {1, 0, 0});
  ExpectNear(rig2.transform().up(), {0, 0, 1});
}

// Counts what it hears per key; reads nothing unless told to.
struct MoveLog : MoveListener {
  std::vector<std::uint32_t> heard;
  // Stores the key without reading any pose, since a read would let the next move be reported and
  // upset the counts.
  void ObjectMoved(std::uint32_t key) override { heard.push_back(key); }
};

TEST_F(EngineTest, KeptWorldPosesFollowEveryChangeUpTheChain) {
  auto& car = engine().CreateObject("Car");
  auto& body = engine().CreateObject("Body", &car);
  auto& wheel = engine().CreateObject("Wheel", &body);
  wheel.transform().SetLocalPosition({1, 0, 0});
  ExpectNear(wheel.transform().position(), {1, 0, 0});
  // Each change of a link shows in the kept pose below it, however it was made.
  car.transform().SetPosition({0, 0, 5});
  ExpectNear(wheel.transform().position(), {1, 0, 5});
  body.transform().SetLocalEulerAngles({0, 90, 0});
  // The body's yaw swings the wheel's offset from +X to -Z, so z is 5 - 1 = 4.
  ExpectNear(wheel.transform().position(), {0, 0, 4});
  car.transform().Rotate({0, 90, 0});
  ExpectNear(wheel.transform().position(), {-1, 0, 5});
  car.transform().Translate({0, 2, 0}, Space::World);
  body.transform().SetLocalScale({2, 2, 2});
  ExpectNear(wheel.transform().position(), {-2, 2, 5});
  ExpectNear(wheel.transform().lossyScale(), {2, 2, 2});
  ExpectNear(wheel.transform().localToWorld().TransformPoint({0, 0, 0}), {-2, 2, 5});
  // A new parent, or none, is a change too.
  auto& trailer = engine().CreateObject("Trailer");
  trailer.transform().SetPosition({100, 0, 0});
  // With false the local pose is kept instead of the world one: the offset (0, 0, -2) now hangs
  // from the trailer at x = 100.
  body.SetParent(&trailer, false);
  ExpectNear(wheel.transform().position(), {100, 0, -2});
  body.SetParent(nullptr, false);
  ExpectNear(wheel.transform().position(), {0, 0, -2});
}

TEST_F(EngineTest, ListenersHearOfAMoveOnceUntilThePoseIsRead) {
  auto& car = engine().CreateObject("Car");
  auto& wheel = engine().CreateObject("Wheel", &car);
  auto& other = engine().CreateObject("Other");
  MoveLog log;
  wheel.transform().position();
  wheel.transform().Watch(log, 7);
  car.transform().SetPosition({1, 0, 0});
  car.transform().SetPosition({2, 0, 0});  // still not read: nothing new to say
  EXPECT_THAT(log.heard, ::testing::ElementsAre(7u));
  ExpectNear(wheel.transform().position(), {2, 0, 0});
  wheel.SetParent(&other);
  other.transform().SetLocalScale({3, 3, 3});
  // The new parent and its scaling add one entry between them, as the pose was not read in
  // between.
  EXPECT_THAT(log.heard, ::testing::ElementsAre(7u, 7u));
  // Without this read the silence after the next move would prove nothing about Unwatch.
  wheel.transform().position();
  wheel.transform().Unwatch(log, 7);
  other.transform().SetPosition({0, 1, 0});
  EXPECT_EQ(log.heard.size(), 2u);
}

}  // namespace
}  // namespace vx::test
