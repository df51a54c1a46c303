#pragma once
// The mission HUD's arrow: while a mission runs it turns its picture (drawn pointing up) from
// the car towards where the mission goes next (the shown checkpoint, or the nearest crate
// still whole), as seen from behind the car; with nothing to go for it hides the picture.
#include "driving/VX_GameManager.h"
#include "engine/ui/Image.h"

namespace vx {

class VX_MissionArrow : public Component {
 public:
  VX_GameManager* gameManager = nullptr;  // unbound: the one on "GAME"
  Image* arrow = nullptr;                 // a child, so hiding it leaves this running

  VX_MissionArrow() = default;
  VX_MissionArrow(const VX_MissionArrow& o) : Component(o), arrow(o.arrow) {}

  // Degrees clockwise from the car's heading to `target`, in (-180, 180].
  static float Bearing(const Transform& car, Vec3 target);

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("gameManager", &VX_MissionArrow::gameManager).field("arrow", &VX_MissionArrow::arrow);
  }
};

}  // namespace vx
