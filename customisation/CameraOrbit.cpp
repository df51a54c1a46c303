/*
 * Touch drags change two stored angles, from which Place rebuilds both rotation and position, so
 * the distance to the target cannot drift.
 */
#include "customisation/CameraOrbit.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx {

void CameraOrbit::OnFirstFrame() {
  const Vec3 e = transform().eulerAngles();
  x = e.y;
  y = e.x;
  if (!target) {
    log().Error("CameraOrbit on \"" + object().name() + "\": no target to orbit");
    return;
  }
  Place();
}

void CameraOrbit::OnAfterFrame() {
  if (!target) return;
  xsign = Vec3::Dot(transform().up(), target->up()) >= 0 ? 1.0f : -1.0f;
  for (const Touch& t : Input::Of(engine()).touches()) {
    if (t.phase != TouchPhase::Moved) continue;
    // At the default speed one pixel turns the object 250 * 0.02 = 5 degrees.
    x += xsign * t.delta.x * xSpeed * 0.02f;
    y += t.delta.y * ySpeed * -0.02f;
    Place();
  }
}

void CameraOrbit::Place() {
  const Quat rotation = Quat::Euler(y, x, 0);
  transform().SetRotation(rotation);
  // With both angles 0 and distance 10 the object sits at the target plus (0, 0, -10).
  transform().SetPosition(rotation * Vec3{0, 0, -distance} + target->position());
}

}  // namespace vx
