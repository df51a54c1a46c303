#pragma once
// One gate of a checkpoint run: a trigger volume that tells the controller when the player's
// car drives through it. Only the next gate of a run is shown, and a hidden gate has no
// trigger, so gates are passed in order and each once.
#include "engine/content/TypeRegistry.h"

namespace vx {

class VX_GameManager;

class VX_CheckPoint : public Component {
 public:
  VX_GameManager* gameManager = nullptr;

  VX_CheckPoint() = default;
  VX_CheckPoint(const VX_CheckPoint& o) : Component(o) {}

  void OnCreated() override;
  void OnTriggerEntered(SceneObject& other) override;
};

}  // namespace vx
