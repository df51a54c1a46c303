#include "platform/vehicle/RouteFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle/DrivePedals.h"
#include "platform/vehicle/RoadGraph.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace vx {

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kKmh = 3.6f;
// Cornering and braking the follower plans with, well inside what the cars can do, so a
// scripted drive is the same on every car and never slides.
constexpr float kSideAcceleration = 4.5f;  // m/s^2
constexpr float kBraking = 4.0f;           // m/s^2
constexpr float kCrawl = 3;                // m/s, the least it plans to go short of the goal
// How far ahead the steering aims: a few car lengths, more at speed.
constexpr float kAimNear = 6, kAimPerSpeed = 0.45f, kAimFar = 30;
// How far back from the car's last place on the way it may find itself again (after a slide)
// and how far ahead it looks for its place.
constexpr float kSearchAhead = 40;
// Where the pedals take the car for stopped: a brake still pressed there would back it up, so
// the follower lets the brake go and holds a stopped car with the handbrake.
constexpr float kStopped = DrivePedals::kStandstill;  // m/s
// Lane nodes this much farther from the goal than the nearest one may end the way.
constexpr float kEndSlack = 12;  // metres

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Where `p` falls on the segment a-b: the fraction along it (0..1), on the ground plane.
float Project(Vec3 p, Vec3 a, Vec3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
  if (len2 <= 1e-6f) return 0;
  return std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f);
}
// The shortest way from `start` to any lane node close to the goal. The node nearest the goal
// may lie on the far lane of a road, reached only by a long way round, while the near lane
// passes the goal at once; every node within a few metres more than the nearest one counts.
std::vector<int> WayThrough(const RoadGraph& roads, int start, Vec3 goal) {
  const int nearest = roads.NearestNode(goal);
  if (nearest < 0) return {};
  const float reach = Flat(roads.nodes[static_cast<std::size_t>(nearest)], goal) + kEndSlack;
  std::vector<int> best;
  float bestLength = 1e30f;
  for (std::size_t n = 0; n < roads.nodes.size(); ++n) {
    if (Flat(roads.nodes[n], goal) > reach) continue;
    std::vector<int> way = roads.ShortestPath(start, static_cast<int>(n));
    if (way.empty()) continue;
    float length = Flat(roads.nodes[static_cast<std::size_t>(way.back())], goal);
    for (std::size_t i = 1; i < way.size(); ++i)
      length += Flat(roads.nodes[static_cast<std::size_t>(way[i - 1])],
                     roads.nodes[static_cast<std::size_t>(way[i])]);
    if (length < bestLength) {
      bestLength = length;
      best = std::move(way);
    }
  }
  return best;
}

}  // namespace

bool RouteFollower::Plan(const RoadGraph& roads, Vec3 from, Vec3 heading, Vec3 goal) {
  return PlanThrough(&roads, from, heading, {goal});
}

bool RouteFollower::PlanThrough(const RoadGraph* roads, Vec3 from, Vec3 heading,
                                const std::vector<Vec3>& goals) {
  points_.clear();
  length_.clear();
  progress_ = 0;
  segment_ = 0;
  arrived_ = false;
  wheelbase_ = 0;
  points_.push_back(from);
  // Which points must stay: the car's place and the goals; lane nodes may go.
  std::vector<bool> kept{true};
  auto add = [&](Vec3 p, bool keep) {
    while (true) {
      if (Flat(points_.back(), p) <= 0.5f) {
        // A point on top of the last one would make a bend of no length out of nothing.
        if (keep) kept.back() = true;
        return;
      }
      if (points_.size() < 2) break;
      // A lane node just behind the car or a goal, or one just past a goal, would send the
      // way back on itself: the node that overshoots goes.
      const Vec3 a = points_[points_.size() - 2], b = points_.back();
      const float ax = b.x - a.x, az = b.z - a.z, px = p.x - b.x, pz = p.z - b.z;
      const float dot = ax * px + az * pz;
      if (dot >= -0.5f * std::hypot(ax, az) * std::hypot(px, pz)) break;
      if (!kept.back()) {
        points_.pop_back();
        kept.pop_back();
      } else if (!keep) {
        return;
      } else {
        break;
      }
    }
    points_.push_back(p);
    kept.push_back(keep);
  };
  for (const Vec3& goal : goals) {
    const Vec3 at = points_.back();
    if (roads && Flat(at, goal) > kArrivalRadius) {
      // The lane leaving in the direction the car will be going there.
      const Vec3 dir = points_.size() > 1 ? at - points_[points_.size() - 2] : heading;
      const std::vector<int> nodes = WayThrough(*roads, roads->NearestNode(at, dir), goal);
      if (nodes.empty()) return false;
      for (int n : nodes) add(roads->nodes[static_cast<std::size_t>(n)], false);
    }
    add(goal, true);
  }
  if (points_.size() == 1) points_.push_back(points_.back());  // already at the goal
  length_.push_back(0);
  for (std::size_t i = 1; i < points_.size(); ++i)
    length_.push_back(length_.back() + Flat(points_[i - 1], points_[i]));
  return true;
}

Vec3 RouteFollower::PointAt(float along) const {
  if (points_.empty()) return {};
  if (along >= length_.back()) return points_.back();
  auto it = std::upper_bound(length_.begin(), length_.end(), along);
  const std::size_t i = static_cast<std::size_t>(it - length_.begin());
  if (i == 0) return points_.front();
  const float span = length_[i] - length_[i - 1];
  const float t = span > 0 ? (along - length_[i - 1]) / span : 0;
  return points_[i - 1] + (points_[i] - points_[i - 1]) * t;
}

void RouteFollower::Advance(Vec3 position) {
  // The nearest place on the way from the car's last one on, a stretch ahead at most: the way
  // may pass close to itself elsewhere (a loop round a block), which must not pull the car on.
  float best = 1e30f, bestAlong = progress_;
  std::size_t bestSegment = segment_;
  for (std::size_t i = segment_; i + 1 < points_.size(); ++i) {
    if (length_[i] > progress_ + kSearchAhead) break;
    const float t = Project(position, points_[i], points_[i + 1]);
    const Vec3 p = points_[i] + (points_[i + 1] - points_[i]) * t;
    const float d = Flat(position, p);
    if (d < best) {
      best = d;
      bestAlong = length_[i] + (length_[i + 1] - length_[i]) * t;
      bestSegment = i;
    }
  }
  if (bestAlong >= progress_) {
    progress_ = bestAlong;
    segment_ = bestSegment;
  }
}

// The highest speed from which the car can still take every bend ahead and stop at the goal.
float RouteFollower::SafeSpeed(float speed) const {
  const float cruise = std::max(cruiseKmh / kKmh, kCrawl);
  const float toGoal = remaining() - kArrivalRadius * 0.5f;
  float safe = std::min(cruise, std::max(std::sqrt(2 * kBraking * std::max(toGoal, 0.0f)), kCrawl));
  const float preview = speed * speed / (2 * kBraking) + 20;
  for (std::size_t i = segment_ + 1; i + 1 < points_.size(); ++i) {
    const float ahead = length_[i] - progress_;
    if (ahead > preview) break;
    const Vec3 in = points_[i] - points_[i - 1], out = points_[i + 1] - points_[i];
    const float a = std::atan2(in.x, in.z), b = std::atan2(out.x, out.z);
    float turn = std::fabs(b - a);
    if (turn > 3.14159265f) turn = 2 * 3.14159265f - turn;
    if (turn < 0.05f) continue;
    // The bend's radius, taken over the shorter of its two sides.
    const float side =
        std::max(std::min(length_[i] - length_[i - 1], length_[i + 1] - length_[i]), 1.0f);
    const float corner = std::sqrt(kSideAcceleration * side / turn);
    safe = std::min(safe, std::sqrt(corner * corner + 2 * kBraking * std::max(ahead, 0.0f)));
  }
  return std::max(safe, std::min(kCrawl, cruise));
}

RouteFollower::Axes RouteFollower::Steer(const VehicleController& car) {
  Axes axes;
  if (points_.empty()) return axes;
  const Transform& t = car.transform();
  const Vec3 pos = t.position();
  const float v = car.forwardSpeed;
  if (wheelbase_ <= 0) {
    float front = 0, rear = 0;
    for (const WheelCollider* w : car.wheelColliders) {
      const float z = t.InverseTransformPoint(w->transform().position()).z;
      front = std::max(front, z);
      rear = std::min(rear, z);
    }
    wheelbase_ = std::max(front - rear, 1.5f);
  }

  Advance(pos);
  // Near the goal and at the end of the way: a way that loops passes close to its own goal
  // long before it ends there.
  if (!arrived_ && Flat(pos, points_.back()) <= kArrivalRadius && remaining() <= 2 * kArrivalRadius)
    arrived_ = true;
  if (arrived_) {
    axes.brake = v > kStopped ? 1.0f : 0.0f;
    axes.handbrake = true;
    return axes;
  }

  // Aim at a point ahead on the way; the wheel angle that would carry the car through it.
  const float aim = std::clamp(kAimNear + kAimPerSpeed * std::fabs(v), kAimNear, kAimFar);
  const Vec3 local = t.InverseTransformPoint(PointAt(progress_ + aim));
  const float alpha = std::atan2(local.x, local.z);
  const float wheel = std::atan(2 * wheelbase_ * std::sin(alpha) / aim) * kRadToDeg;
  // The car turns its wheels as far as its speed and its tyres allow.
  axes.steering = std::clamp(wheel / std::max(car.SteerLimit(), 1.0f), -1.0f, 1.0f);

  // The point lies behind: turn round slowly at full lock.
  float target = SafeSpeed(std::fabs(v));
  if (local.z < 0) {
    axes.steering = alpha > 0 ? 1.0f : -1.0f;
    target = std::min(target, kCrawl * 1.5f);
  }
  const float error = target - v;
  if (error >= -1) {
    axes.throttle = std::clamp(0.25f + 0.3f * error, 0.0f, 1.0f);
  } else if (v > kStopped) {
    axes.brake = std::clamp(-0.4f * error, 0.0f, 1.0f);
  }
  return axes;
}

}  // namespace vx
