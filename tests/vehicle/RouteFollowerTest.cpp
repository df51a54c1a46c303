// The route follower drives a car round a loop of one-way lanes to a goal on its far side:
// it keeps to the lanes, holds about its cruise speed on the straights, slows for the corners,
// stops within reach of the goal and stays there.
#include "DriveFixture.h"
#include "platform/vehicle/RoadGraph.h"
#include "platform/vehicle/RouteFollower.h"

namespace vx::test {
namespace {

// A one-way loop, anticlockwise seen from above: north along x = 20, west along z = 200, south
// along x = -20, east along z = 0. Nodes every 10 m.
RoadGraph Loop() {
  RoadGraph g;
  auto line = [&](Vec3 from, Vec3 to) {
    const int steps = static_cast<int>((to - from).Length() / 10);
    for (int i = 0; i < steps; ++i)
      g.nodes.push_back(from + (to - from) * (static_cast<float>(i) / steps));
  };
  line({20, 0, 0}, {20, 0, 200});
  line({20, 0, 200}, {-20, 0, 200});
  line({-20, 0, 200}, {-20, 0, 0});
  line({-20, 0, 0}, {20, 0, 0});
  const int n = static_cast<int>(g.nodes.size());
  for (int i = 0; i < n; ++i) g.edges.push_back({i, (i + 1) % n, 3.5f});
  EXPECT_TRUE(g.Build());
  return g;
}

float Off(const std::vector<Vec3>& way, Vec3 p) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < way.size(); ++i) {
    const Vec3 a = way[i], b = way[i + 1], ab = b - a;
    const float t =
        std::clamp(Vec3::Dot(p - a, ab) / std::max(Vec3::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    const Vec3 q = a + ab * t;
    best = std::min(best, std::hypot(p.x - q.x, p.z - q.z));
  }
  return best;
}

TEST_F(DriveTest, TheFollowerDrivesTheLanesToTheGoalAndStopsThere) {
  VehicleController& c = Spawn("VX_Falcon", {20, 0.2f, 5});
  const RoadGraph roads = Loop();
  RouteFollower f;
  f.cruiseKmh = 50;
  const Vec3 goal{-20, 0, 100};
  ASSERT_TRUE(f.Plan(roads, c.transform().position(), c.transform().forward(), goal));
  EXPECT_EQ(f.way().back(), goal);

  float worstOff = 0, fastest = 0, straightSlowest = 1e9f;
  float t = 0;
  for (; t < 90 && !f.arrived(); t += kDt) {
    const RouteFollower::Axes a = f.Steer(c);
    Drive(c, kDt, a.throttle, a.brake, a.steering, a.handbrake ? 1.0f : 0.0f);
    const Vec3 p = c.transform().position();
    worstOff = std::max(worstOff, Off(f.way(), p));
    fastest = std::max(fastest, c.speed);
    if (p.x > 19 && p.z > 60 && p.z < 140) straightSlowest = std::min(straightSlowest, c.speed);
  }
  ASSERT_TRUE(f.arrived()) << "not there after " << t << " s";
  EXPECT_LT(worstOff, 3.0f) << "it keeps within its lane";
  EXPECT_NEAR(fastest, 50, 8);
  EXPECT_GT(straightSlowest, 40) << "it holds its speed on the straight";
  EXPECT_LE(std::hypot(c.transform().position().x - goal.x, c.transform().position().z - goal.z),
            RouteFollower::kArrivalRadius);

  // Then it stops and stays, without backing up.
  for (float s = 0; s < 4; s += kDt) {
    const RouteFollower::Axes a = f.Steer(c);
    EXPECT_EQ(a.throttle, 0);
    Drive(c, kDt, a.throttle, a.brake, a.steering, a.handbrake ? 1.0f : 0.0f);
  }
  EXPECT_LT(c.speed, 0.5f);
  EXPECT_GE(c.forwardSpeed, -0.1f);
  EXPECT_LT(std::hypot(c.transform().position().x - goal.x, c.transform().position().z - goal.z),
            RouteFollower::kArrivalRadius + 4);
}

TEST_F(DriveTest, TheFollowerFindsNoWayOnAGraphWithoutLanesButIsThereWhenAlreadyClose) {
  RoadGraph empty;
  empty.Build();
  RouteFollower f;
  EXPECT_FALSE(f.Plan(empty, {0, 0, 0}, {0, 0, 1}, {100, 0, 0}));
  EXPECT_TRUE(f.Plan(empty, {0, 0, 0}, {0, 0, 1}, {3, 0, 2}));
  VehicleController& c = Spawn();
  f.Steer(c);
  EXPECT_TRUE(f.arrived());
}

}  // namespace
}  // namespace vx::test
