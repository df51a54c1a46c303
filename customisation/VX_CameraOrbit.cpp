/*
 * Logs each touch on each frame and lets the moving ones rotate the assigned object, so two
 * fingers dragging at once add up.
 */
#include "customisation/VX_CameraOrbit.h"

#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx {
namespace {
std::string Text(Vec2 p) {
  char s[64];
  std::snprintf(s, sizeof s, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return s;
}
}  // namespace

void VX_CameraOrbit::OnFrame() {
  for (const Touch& t : Input::Of(engine()).touches()) {
    log().Info("Touching at: " + Text(t.position));
    switch (t.phase) {
      case TouchPhase::Began:
        log().Info("Touch phase began at: " + Text(t.position));
        break;
      case TouchPhase::Moved:
        log().Info("Touch phase Moved");
        // At the default rate 10 pixels sideways turn the object by -8 degrees about y; world
        // space keeps that axis fixed however the object is already turned.
        if (Obj)
          Obj->transform().Rotate({t.delta.y * rotationRate, -t.delta.x * rotationRate, 0},
                                  Space::World);
        break;
      case TouchPhase::Ended:
        log().Info("Touch phase Ended");
        break;
      default:
        break;
    }
  }
}

}  // namespace vx
