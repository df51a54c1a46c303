/*
 * Drags feed a velocity; the frame step damps it, adds it to the rig's angles and then limits the
 * tilt. The animator poses the same rig, so ViewPosition decides which of the two is in charge.
 * Presets run the animator and block the orbit, while view 0 hands over through a delayed task.
 */
#include "customisation/CameraController.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx {

CameraController::CameraController(const CameraController& o)
    : Component(o),
      operatePermit(o.operatePermit),
      _lerpRate(o._lerpRate),
      rotationSpeed(o.rotationSpeed),
      xPermit(o.xPermit),
      yPermit(o.yPermit),
      minY(o.minY),
      maxY(o.maxY) {}

// Looked up on demand, so ViewPosition also works before the first frame.
Animator* CameraController::animator() {
  if (!anim) anim = Get<Animator>();
  return anim;
}

void CameraController::OnFirstFrame() {
  anim = Get<Animator>();
  if (!anim) log().Error("CameraController on \"" + object().name() + "\": no animator");
  ViewPosition(0);
}

void CameraController::ViewPosition(int num) {
  if (num != 0) {
    operatePermit = false;
    StopTask(camViewThread);
    AnimOn();
  } else {
    operatePermit = !(orbitHeld && orbitHeld());
    // Only one switch-off may be pending: an older one left running would switch the animator
    // off under a preset view chosen within its second.
    StopTask(camViewThread);
    // The animator is not switched on here: after a preset it still runs and needs this second to
    // move back.
    camViewThread = StartTask(SwitchAnimatorOff());
  }
  if (Animator* a = animator()) a->SetInteger(kStateParameter, num);
}

Task CameraController::SwitchAnimatorOff() {
  co_await Seconds(kSwitchOffSeconds);
  AnimOff();
}

void CameraController::Rotate(float xMovement, float yMovement) {
  if (xPermit) _xRotation += rotationSpeed * xMovement;
  if (yPermit) _yYRotation += rotationSpeed * yMovement * 0.5f;
}

void CameraController::AnimOn() {
  if (Animator* a = animator()) a->SetEnabled(true);
}

void CameraController::AnimOff() {
  if (Animator* a = animator()) a->SetEnabled(false);
}

void CameraController::OnFrame() {
  if (!operatePermit) return;
  const Input& input = Input::Of(engine());
  if (input.touchCount() > 0) {
    const Touch& t = input.touch(0);
    if (t.phase == TouchPhase::Began) {
      // Without this the first move would include the jump from the previous drag's end.
      prevPos = t.position;
    } else if (t.phase == TouchPhase::Moved) {
      if (xPermit) _xRotation += (t.position.x - prevPos.x) * rotationSpeed;
      if (yPermit) _yYRotation += (prevPos.y - t.position.y) * rotationSpeed * 0.5f;
      prevPos = t.position;
    }
  }
  // Damping precedes the turn: by default a 10 pixel sideways drag adds 2 degrees per frame,
  // applied as 1.8, then 1.62.
  const float keep = 1 - std::clamp(_lerpRate, 0.0f, 1.0f);
  _xRotation *= keep;
  _yYRotation *= keep;
  transform().SetEulerAngles(transform().eulerAngles() + Vec3{0, _xRotation, _yYRotation});
  LimitTilt();
}

void CameraController::LimitTilt() {
  const Vec3 e = transform().eulerAngles();
  // 310 becomes -50 and is held at -45; 350 becomes -10 and passes, where unwrapped it would
  // exceed maxY.
  const float z = e.z > 180 ? e.z - 360 : e.z;
  float limit = 0;
  if (z < minY) {
    limit = minY;
  } else if (z > maxY) {
    limit = maxY;
  } else {
    // Back within the limits, so the next stop is logged again.
    clamped_ = false;
    return;
  }
  transform().SetEulerAngles({e.x, e.y, limit});
  // A fling against a limit presses on for many frames while its velocity dies away; one line
  // per stop keeps the log readable.
  if (!clamped_ || clampedAt_ != limit) {
    char line[96];
    std::snprintf(line, sizeof line, "Camera tilt %.2f clamped to %.2f", z, limit);
    log().Info(line);
  }
  clamped_ = true;
  clampedAt_ = limit;
}

}  // namespace vx
