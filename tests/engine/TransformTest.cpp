#include <gtest/gtest.h>

#include "EngineFixture.h"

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
  ExpectNear(Quat::Euler(-10, -90, 370).EulerAngles(), {350, 270, 10});
}

TEST_F(EngineTest, WorldPoseFollowsTheParentChain) {
  auto& car = engine().CreateObject("Car");
  auto& wheel = engine().CreateObject("Wheel", &car);
  car.transform().SetPosition({10, 0, 0});
  car.transform().SetEulerAngles({0, 90, 0});
  car.transform().SetLocalScale({2, 2, 2});
  wheel.transform().SetLocalPosition({0, 0, 1});
  ExpectNear(wheel.transform().position(), {12, 0, 0});
  ExpectNear(wheel.transform().forward(), {1, 0, 0});
  wheel.transform().SetPosition({10, 5, 0});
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
  ExpectNear(rig2.transform().forward(), {1, 0, 0});
  ExpectNear(rig2.transform().up(), {0, 0, 1});
}

}  // namespace
}  // namespace vx::test
