/*
 * Touches become two angles and a distance. Each frame places the object on that sphere, then aims
 * the main camera at the target. The drag step is a member because some two-finger frames reuse
 * it.
 */
#include "customisation/TouchCamera.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"

namespace vx {
namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kHalfPi = 1.5707964f;

// A resting finger gives a zero vector instead of a division by zero.
Vec2 Direction(Vec2 v) {
  const float l = v.Length();
  return l > 0 ? v / l : Vec2{};
}
}  // namespace

void TouchCamera::OnFrame() {
  const Input& input = Input::Of(engine());
  if (input.touchCount() == 1) {
    const Touch& t = input.touch(0);
    rotationStep = {t.delta.x, -t.delta.y, 0};
  } else if (input.touchCount() == 2) {
    const Touch& a = input.touch(1);
    const Touch& b = input.touch(0);
    const float dot = Vec2::Dot(Direction(-a.delta), Direction(-b.delta));
    char line[48];
    std::snprintf(line, sizeof line, "%g", static_cast<double>(dot));
    log().Info(line);
    if (a.phase == TouchPhase::Moved && b.phase == TouchPhase::Moved) {
      // The two negations above cancel, so a positive dot means the fingers travel the same way:
      // no zoom.
      if (dot > 0) {
        rotationStep = {};
      } else {
        const float now = Vec2::Distance(a.position, b.position);
        const float before = Vec2::Distance(a.position - a.delta, b.position - b.delta);
        // A gap growing from 100 to 120 pixels brings distance 5 down to 4 at the default weight.
        zoomDistance -= (now - before) * deltaWeight;
      }
    }
    // Other two-finger frames keep the last step: the orbit carries on during a pinch.
  } else {
    rotationStep = {};
  }

  theta += rotationStep.x * kDegToRad;
  fai -= rotationStep.y * kDegToRad;
  const float d = zoomDistance;
  // The quarter turn added to fai makes 0 the horizon: with theta 0 as well, the object sits at
  // (0, 0, d).
  transform().SetPosition({d * std::sin(theta) * std::sin(fai + kHalfPi),
                           d * std::cos(fai + kHalfPi),
                           d * std::cos(theta) * std::sin(fai + kHalfPi)});
  Camera* main = Camera::Main(engine());
  if (!target || !main) {
    if (!warned_)
      log().Error("TouchCamera on \"" + object().name() +
                  "\": " + (target ? "no main camera to turn" : "no target to look at"));
    warned_ = true;
    return;
  }
  main->transform().LookAt(target->position());
}

}  // namespace vx
