#include "app/common/MissionActions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/common/DrivingActions.h"
#include "app/common/Script.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "platform/shatter/ShatterBody.h"
#include "platform/vehicle/RoadGraph.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {
namespace {

using Kind = VX_Mission::MissionType;

// The speeds it drives each kind at, km/h: flat out where the lanes allow (the follower takes
// the bends down), steady over a course's decks and ramps, a ram's pace for crates.
float CruiseKmh(Kind k, bool onRoads) {
  switch (k) {
    case Kind::TimeRun:
      return 170;
    case Kind::Drift:
      return onRoads ? 140 : 50;
    case Kind::Parkour:
      return 55;
    default:
      return 40;
  }
}
// A gate this near a lane is on the roads; the run then follows the lanes to it.
constexpr float kOnRoad = 10;
// Through a crate rather than to it, so the car still has speed when it hits.
constexpr float kThroughCrate = 8;
// Past the last gate, so the car drives through it rather than stopping short.
constexpr float kThroughGate = 15;
// How much of the throttle goes for each part of full steering, above a crawl (m/s).
constexpr float kBendThrottle = 0.85f, kBendThrottleFrom = 8;
// Rolled over: its roof this far towards the ground (the up axis's height), this long.
constexpr float kRolledOver = 0.3f, kRolledSeconds = 1.5f;
// Stuck: not this far from where it was this long ago.
constexpr float kStuckDistance = 2, kStuckSeconds = 3;
constexpr float kReverseSeconds = 1.5f;
// A crate this close and this far off the car's nose (radians) cannot be turned into; the car
// draws off this far from it first.
constexpr float kTooClose = 9, kOffNose = 0.6f, kRunUp = 20;
// A crate not broken after this long is left for another first.
constexpr float kChaseSeconds = 12;
// A jump of the car's place this large between frames is the game putting it back.
constexpr float kPutBack = 8;

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class MissionDriver : public AutoDriver {
 public:
  void Begin(VX_GameManager* g) {
    game = g;
    planned_ = nullptr;
    target_ = skipped_ = nullptr;
    chased_ = 0;
    last_ = anchor_ = transform().position();
    stuck_ = reverse_ = rolled_ = 0;
    runUp_ = false;
    running_ = false;
  }

  void OnFrame() override {
    auto* car = Get<VehicleController>();
    if (!car || !game) return Finish();
    if (game->countDownOnProgress) {
      running_ = true;
      return HoldAxes(engine(), {});
    }
    if (!game->missionOnProgress) return Finish();
    running_ = true;
    const Vec3 at = transform().position();
    if (Flat(at, last_) > kPutBack) planned_ = nullptr;
    last_ = at;
    Plan(at);
    RouteFollower::Axes axes = follower_.Steer(*car);
    // Easy on the throttle while the wheels are turned, as a player drives a car this strong:
    // full power in a bend spins it.
    if (std::fabs(car->forwardSpeed) > kBendThrottleFrom)
      axes.throttle = std::min(axes.throttle, 1 - kBendThrottle * std::fabs(axes.steering));
    HoldAxes(engine(), Unstick(axes));
    // At the end of its way with the mission still running (a gate missed): a new way.
    if (follower_.arrived()) planned_ = nullptr;
  }
  void OnDeactivated() override { HoldAxes(engine(), {}); }

 private:
  void Finish() {
    if (running_) log().Info("mission drive done");
    running_ = false;
    SetEnabled(false);
  }

  void Plan(Vec3 at) {
    if (game->selectedMission->missionType == Kind::CrateBust)
      PlanCrate(at);
    else
      PlanGates(at);
  }

  // Straight at the crate from wherever the car is now, every frame: a crate moves when it is
  // knocked, and a way planned from further back would lead round it. A crate close beside the
  // car lies inside its turning circle, so the car first draws off for a run at it.
  void PlanCrate(Vec3 at) {
    chased_ += engine().time().deltaTime();
    if (target_ && !target_->broken && chased_ > kChaseSeconds)
      skipped_ = target_, target_ = nullptr;
    if (!target_ || target_->broken) target_ = Next(), runUp_ = false, chased_ = 0;
    if (!target_) return;
    const Vec3 c = target_->transform().position();
    const Vec3 local = transform().InverseTransformPoint(c);
    const float d = std::hypot(local.x, local.z);
    if (!runUp_ && d < kTooClose && std::fabs(std::atan2(local.x, local.z)) > kOffNose) {
      runUp_ = true;
      runUpFrom_ = c + Vec3{at.x - c.x, 0, at.z - c.z}.Normalized() * kRunUp;
    }
    if (runUp_ && Flat(at, runUpFrom_) < RouteFollower::kArrivalRadius) runUp_ = false;
    const Vec3 dir = Vec3{c.x - at.x, 0, c.z - at.z}.Normalized();
    follower_.cruiseKmh = CruiseKmh(Kind::CrateBust, false);
    follower_.PlanThrough(nullptr, at, transform().forward(),
                          {runUp_ ? runUpFrom_ : c + dir * kThroughCrate});
  }

  // Through every gate still to pass and on past the last, planned again whenever the next
  // gate changes or the car was put back.
  void PlanGates(Vec3 at) {
    auto& cps = game->checkpoints;
    auto shown =
        std::find_if(cps.begin(), cps.end(), [](SceneObject* c) { return c->shownSelf(); });
    if (shown == cps.end() || *shown == planned_) return;
    planned_ = *shown;
    const Kind kind = game->selectedMission->missionType;
    auto roads = RoadGraph::Instance(engine());
    bool onRoads = kind != Kind::Parkour;
    std::vector<Vec3> goals;
    for (auto it = shown; it != cps.end(); ++it) {
      const Vec3 p = (*it)->transform().position();
      goals.push_back(p);
      const int n = roads->NearestNode(p);
      onRoads = onRoads && n >= 0 && Flat(roads->nodes[static_cast<std::size_t>(n)], p) < kOnRoad;
    }
    goals.push_back(goals.back() + cps.back()->transform().forward() * kThroughGate);
    follower_.cruiseKmh = CruiseKmh(kind, onRoads);
    if (!follower_.PlanThrough(onRoads ? roads.get() : nullptr, at, transform().forward(), goals))
      follower_.PlanThrough(nullptr, at, transform().forward(), goals);
  }

  // The crate to go for: the first still whole in the set's order (a set lays its crates out
  // in the order a driver takes them), leaving out one chased too long (lodged where the car
  // cannot reach it) while others are left.
  ShatterBody* Next() const {
    ShatterBody* fallback = nullptr;
    for (ShatterBody* c : game->crates) {
      if (c->broken) continue;
      if (c != skipped_) return c;
      fallback = c;
    }
    return fallback;
  }

  // A player backs out of a wall in a crate yard, and on a course or a route presses the
  // recovery button to go back to the last checkpoint.
  RouteFollower::Axes Unstick(RouteFollower::Axes axes) {
    const float dt = engine().time().deltaTime();
    if (reverse_ > 0) {
      reverse_ -= dt;
      return {0, 1, -reverseSteer_, false};
    }
    // Rolled over: the recovery button sets it back on its wheels.
    if (transform().up().y < kRolledOver)
      rolled_ += dt;
    else
      rolled_ = 0;
    if (rolled_ > kRolledSeconds) {
      rolled_ = 0;
      Recover();
      return {};
    }
    // Stuck: the car has not got anywhere for a while, whatever it was trying.
    const Vec3 at = transform().position();
    if (Flat(at, anchor_) > kStuckDistance) anchor_ = at, stuck_ = 0;
    stuck_ += dt;
    if (stuck_ < kStuckSeconds) return axes;
    stuck_ = 0;
    anchor_ = at;
    planned_ = nullptr;
    if (game->selectedMission->missionType == Kind::CrateBust) {
      reverse_ = kReverseSeconds;
      reverseSteer_ = axes.steering >= 0 ? 1.0f : -1.0f;
    } else {
      Recover();
    }
    return {};
  }

  // The recovery button as a player presses it: back to the last checkpoint, or upright.
  void Recover() {
    planned_ = nullptr;
    if (SceneObject* reset = engine().Find("Recovery/Reset"))
      reset->Call("Press");
    else
      game->ResetToLastCheckpoint();
  }

  VX_GameManager* game = nullptr;
  RouteFollower follower_;
  const void* planned_ = nullptr;
  ShatterBody* target_ = nullptr;
  ShatterBody* skipped_ = nullptr;
  float chased_ = 0;
  Vec3 last_{}, anchor_{};
  float stuck_ = 0, reverse_ = 0, reverseSteer_ = 0, rolled_ = 0;
  bool runUp_ = false;
  Vec3 runUpFrom_{};
  bool running_ = false;
};

}  // namespace

void AddMissionActions(Script& script) {
  script.AddAction("drive-mission", [](Engine& e, const std::string& args, std::string& error) {
    if (!args.empty()) {
      error = "expected \"drive-mission\" alone";
      return false;
    }
    SceneObject* car = PlayerCar(e, error);
    if (!car) return false;
    SceneObject* o = e.Find(VX_GameManager::kObjectName);
    auto* game = o ? o->Get<VX_GameManager>() : nullptr;
    if (!game || !game->selectedMission ||
        (!game->missionOnProgress && !game->countDownOnProgress)) {
      error = "no mission is running";
      return false;
    }
    StopDriving(e, car);
    auto* driver = car->Get<MissionDriver>();
    if (!driver) driver = &car->Add<MissionDriver>();
    driver->Begin(game);
    driver->SetEnabled(true);
    return true;
  });
}

}  // namespace vx
