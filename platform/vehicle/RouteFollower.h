#pragma once
// Steers a car along the city's roads to a goal through the four driving axes a player uses
// (throttle, brake, steering, handbrake); whoever drives the car applies them. Plan() lays the
// way: from the lane nearest the car in its heading, along the road graph to the node nearest
// the goal, then straight to the goal. Steer(), once a frame, follows it: the steering aims at
// a point ahead on the way (farther at speed), the speed is held at the cruise speed and taken
// down before bends and towards the goal so the car can stop there, and within kArrivalRadius
// of the goal the car brakes to a stop and stays there on the handbrake.
#include <vector>

#include "engine/math/Vec.h"

namespace vx {

class RoadGraph;
class VehicleController;

class RouteFollower {
 public:
  static constexpr float kArrivalRadius = 6;  // metres, on the ground plane

  struct Axes {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steering = 0;  // -1 (left) .. 1 (right)
    bool handbrake = false;
  };

  float cruiseKmh = 50;

  // False when the graph has no way from the car's lane to the goal (or no lanes at all).
  bool Plan(const RoadGraph& roads, Vec3 from, Vec3 heading, Vec3 goal);
  // One way through several goals in turn, slowing only for bends and the last goal, so the
  // car drives through the others (a run's checkpoints). Without `roads` the way runs straight
  // from goal to goal (open ground); with them each leg runs along the lanes as Plan's does.
  bool PlanThrough(const RoadGraph* roads, Vec3 from, Vec3 heading, const std::vector<Vec3>& goals);
  Axes Steer(const VehicleController& car);

  bool arrived() const { return arrived_; }
  // The points of the way, the goal last.
  const std::vector<Vec3>& way() const { return points_; }
  // Metres left along the way from the car's place on it.
  float remaining() const { return length_.empty() ? 0 : length_.back() - progress_; }

 private:
  Vec3 PointAt(float along) const;
  void Advance(Vec3 position);
  float SafeSpeed(float speed) const;

  std::vector<Vec3> points_;
  std::vector<float> length_;  // along the way to each point
  float progress_ = 0;         // along the way to the car's nearest place on it
  std::size_t segment_ = 0;
  float wheelbase_ = 0;
  bool arrived_ = false;
};

}  // namespace vx
