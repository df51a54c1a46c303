#pragma once
// The garage camera rig: a pivot at the showroom spot whose animator holds one preset pose per
// customisation view (its int parameter "State"), and a touch orbit that turns (about y) and
// tilts (about z) the pivot while the general view is up. A drag gives the rig a velocity that
// carries on after the finger lifts and dies away by (1 - _lerpRate) per frame.
//
// Modes: view 0 allows the orbit and switches the animator off after one second, once it has
// brought the rig back to the general pose; any other view blocks the orbit and keeps the
// animator on, holding the preset. Overlays block the orbit through operatePermit, and the
// screen that opens them says through orbitHeld when one is up, so that returning to view 0
// behind an overlay leaves the orbit off.
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/content/TypeRegistry.h"
#include "engine/math/Vec.h"

namespace vx {

class CameraController : public Component {
 public:
  static constexpr const char* kStateParameter = "State";
  static constexpr float kSwitchOffSeconds = 1;

  bool operatePermit = true;
  float _lerpRate = 0.1f;      // share of the velocity removed each frame, 0..1
  float rotationSpeed = 0.2f;  // degrees per pixel of drag
  bool xPermit = true;         // horizontal drags turn the rig
  bool yPermit = true;         // vertical drags tilt it
  float minY = -45;            // tilt limits: the rig's z angle, in -180..180
  float maxY = 0;
  Vec2 prevPos;
  float _xRotation = 0;   // turn velocity, degrees per frame about y
  float _yYRotation = 0;  // tilt velocity, degrees per frame about z
  Animator* anim = nullptr;
  TaskHandle camViewThread;
  // True while something lies over the garage that keeps the orbit off; set by the one who
  // opens such overlays, for as long as it lives. Empty: nothing does.
  std::function<bool()> orbitHeld;

  CameraController() = default;
  // A copy keeps the authored tuning; its animator, pending task and holder are its own to find.
  CameraController(const CameraController& o);

  void ViewPosition(int num);
  // Adds a drag of (xMovement, yMovement) pixels, as a finger would.
  void Rotate(float xMovement, float yMovement);
  void AnimOn();
  void AnimOff();

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("operatePermit", &CameraController::operatePermit)
        .field("_lerpRate", &CameraController::_lerpRate)
        .field("rotationSpeed", &CameraController::rotationSpeed)
        .field("xPermit", &CameraController::xPermit)
        .field("yPermit", &CameraController::yPermit)
        .field("minY", &CameraController::minY)
        .field("maxY", &CameraController::maxY);
    t.op("ViewPosition", &CameraController::ViewPosition);
    t.op("Rotate", &CameraController::Rotate);
    t.op("AnimOn", &CameraController::AnimOn);
    t.op("AnimOff", &CameraController::AnimOff);
  }

 private:
  Animator* animator();
  Task SwitchAnimatorOff();
  void LimitTilt();
  bool clamped_ = false;  // held at clampedAt_ since the last log line
  float clampedAt_ = 0;
};

}  // namespace vx
