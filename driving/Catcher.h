#pragma once
// A catch volume under a parkour course: a car that falls into it goes back to the checkpoint
// it passed last (or the mission's start); while roaming it is set upright where it is.
#include "engine/content/TypeRegistry.h"

namespace vx {

class VX_GameManager;

class Catcher : public Component {
 public:
  VX_GameManager* gameManager = nullptr;

  Catcher() = default;
  Catcher(const Catcher& o) : Component(o) {}

  void OnFirstFrame() override;
  void OnTriggerEntered(SceneObject& other) override;
};

}  // namespace vx
