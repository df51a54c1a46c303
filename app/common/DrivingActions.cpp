/*
 * Turns script lines into pointer clicks, log lines and game controller input. For a drive, a
 * route is planned first and handed to a driver component on the car, which each frame asks its
 * follower for axes and writes them to the controller. Drivers share that one controller, so the
 * earlier ones are disabled before a new one starts. An action that cannot run returns false with
 * the reason in `error`.
 */
#include "app/common/DrivingActions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/common/Script.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiSystem.h"
#include "platform/vehicle/RoadGraph.h"
#include "platform/vehicle/RouteFollower.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {
namespace {

// Metres per second to km/h: 10 m/s is 36 km/h.
constexpr float kKmh = 3.6f;
// The stick's dead zone as the input model applies it (Input.cpp); the autopilot pushes the
// stick past it so the steering it wants is the steering that arrives.
constexpr float kStickDeadZone = 0.15f;

}  // namespace

void HoldAxes(Engine& engine, const RouteFollower::Axes& a) {
  Input& in = Input::Of(engine);
  in.SetGamepadAxis(GamepadAxis::RightTrigger, a.throttle);
  in.SetGamepadAxis(GamepadAxis::LeftTrigger, a.brake);
  const float s = std::clamp(a.steering, -1.0f, 1.0f);
  // Maps the wanted steering onto the range beyond the dead zone: 0.5 becomes 0.15 + 0.5 * 0.85 =
  // 0.575, and -1 stays -1. Zero is kept apart, as the formula would turn it into a push of 0.15.
  in.SetGamepadAxis(
      GamepadAxis::LeftX,
      s == 0 ? 0 : std::copysign(kStickDeadZone + std::fabs(s) * (1 - kStickDeadZone), s));
  in.SetGamepadButton("a", a.handbrake);
}

namespace {

// Drives the car it sits on along a planned way, a frame at a time.
class ScriptedDriver : public AutoDriver {
 public:
  RouteFollower follower;
  std::string goal;  // the path the script named, for the arrival line
  bool told = false;

  void OnFrame() override {
    auto* car = Get<VehicleController>();
    if (!car) return;
    // Runs on after arrival too, so the follower's axes keep holding the car; `told` limits the
    // log line to one per drive.
    HoldAxes(engine(), follower.Steer(*car));
    if (follower.arrived() && !told) {
      told = true;
      log().Info("arrived " + goal);
    }
  }
  void OnDeactivated() override { HoldAxes(engine(), {}); }
};

SceneObject* Target(Engine& e, const std::string& path, std::string& error) {
  // An empty path counts as not found without a search.
  SceneObject* o = path.empty() ? nullptr : e.Find(path);
  if (!o) error = "no shown object \"" + path + "\"";
  return o;
}

// The whole word has to be a number, so "50x" fails, and the finite test is there because
// from_chars accepts "inf" and "nan". `out` may already be overwritten when this returns false.
bool Number(const std::string& word, float low, float high, float& out) {
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && p == word.data() + word.size() && std::isfinite(out) && out >= low &&
         out <= high;
}

}  // namespace

SceneObject* PlayerCar(Engine& e, std::string& error) {
  SceneObject* car = e.Find(VX_GameManager::kCarName);
  if (!car || !car->Get<VehicleController>()) {
    error = std::string("there is no \"") + VX_GameManager::kCarName + "\" to drive";
    return nullptr;
  }
  return car;
}

void StopDriving(Engine& e, SceneObject* car) {
  // A null car is allowed: the axes are let go below even when there is no car or no driver on it.
  if (car)
    for (AutoDriver* d : car->GetAll<AutoDriver>()) d->SetEnabled(false);
  HoldAxes(e, {});
}

void AddDrivingActions(Script& script) {
  script.AddAction("tap-on", [](Engine& e, const std::string& args, std::string& error) {
    std::istringstream in(args);
    // `extra` only catches a word too many; u and v must be given together or not at all.
    std::string path, u, v, extra;
    in >> path >> u >> v >> extra;
    float fu = 0.5f, fv = 0.5f;
    if (path.empty() || !extra.empty() || u.empty() != v.empty() ||
        (!u.empty() && (!Number(u, 0, 1, fu) || !Number(v, 0, 1, fv)))) {
      error = "expected \"tap-on <path> [u v]\" with u and v from 0 to 1";
      return false;
    }
    SceneObject* o = Target(e, path, error);
    if (!o) return false;
    const UiSystem& ui = UiSystem::Of(e);
    const auto rect = ui.RectOf(*o);
    if (!rect) {
      error = "\"" + path + "\" is not on an interface canvas";
      return false;
    }
    // The fractions count from the rectangle's x and y: x 100, width 200 and u 0.25 give 150 on
    // the canvas.
    const Vec2 at = ui.CanvasToScreen({rect->x + fu * rect->width, rect->y + fv * rect->height});
    Input::Of(e).Drag(0, at, at, 0);
    return true;
  });

  script.AddAction("probe", [](Engine& e, const std::string& path, std::string& error) {
    SceneObject* o = Target(e, path, error);
    if (!o) return false;
    const Transform& t = o->transform();
    const Vec3 p = t.position();
    float kmh = 0;
    if (const auto* body = o->Get<RigidBody>()) {
      const Vec3 v = body->velocity();
      kmh = v.Length() * kKmh;
      // Length has no sign, so motion against the forward axis is found by the dot product: 5 m/s
      // backwards logs -18.0.
      if (Vec3::Dot(v, t.forward()) < 0) kmh = -kmh;
    }
    char line[160];
    std::snprintf(line, sizeof line, " %.2f %.2f %.2f %.1f %.1f", p.x, p.y, p.z, kmh,
                  t.eulerAngles().y);
    // The path is joined outside the fixed buffer, so a long one is not cut off.
    e.log().Info("probe " + path + line);
    return true;
  });

  script.AddAction("drive-to", [](Engine& e, const std::string& args, std::string& error) {
    std::istringstream in(args);
    std::string path, speed, extra;
    in >> path >> speed >> extra;
    float kmh = 50;
    if (path.empty() || !extra.empty() || (!speed.empty() && !Number(speed, 1, 400, kmh))) {
      error = "expected \"drive-to <path> [km/h]\" with a speed from 1 to 400";
      return false;
    }
    SceneObject* goal = Target(e, path, error);
    // The car is looked up only once the goal is found, so `error` keeps the first reason and one
    // null check covers both.
    SceneObject* car = goal ? PlayerCar(e, error) : nullptr;
    if (!car) return false;
    auto roads = RoadGraph::Instance(e);
    StopDriving(e, car);
    auto* driver = car->Get<ScriptedDriver>();
    // The component stays on the car after a drive and is reused by the next one.
    if (!driver) driver = &car->Add<ScriptedDriver>();
    const Transform& t = car->transform();
    RouteFollower follower;
    follower.cruiseKmh = kmh;
    // Planned in a local follower, so a failed plan leaves the old driver's data untouched and the
    // driver disabled.
    if (!follower.Plan(*roads, t.position(), t.forward(), goal->transform().position())) {
      StopDriving(e, car);
      error = "no way along the roads to \"" + path + "\"";
      return false;
    }
    driver->follower = follower;
    driver->goal = path;
    driver->told = false;
    // Enabled last, once the new route, goal and arrival flag are in place.
    driver->SetEnabled(true);
    return true;
  });

  script.AddAction("drive-stop", [](Engine& e, const std::string& args, std::string& error) {
    if (!args.empty()) {
      error = "expected \"drive-stop\" alone";
      return false;
    }
    StopDriving(e, e.Find(VX_GameManager::kCarName));
    return true;
  });

  script.AddAction("place", [](Engine& e, const std::string& path, std::string& error) {
    SceneObject* point = Target(e, path, error);
    SceneObject* car = point ? PlayerCar(e, error) : nullptr;
    if (!car) return false;
    // Stopped before the move, or a running driver would go on steering its old route from the new
    // place.
    StopDriving(e, car);
    car->Get<VehicleController>()->ResetCarToTransform(point->transform());
    return true;
  });
}

}  // namespace vx
