#pragma once
// Turns an object by dragging: each moving finger rotates `Obj` in world space, vertical drags
// about x and horizontal ones about y. Every touch is written to the log.
#include "engine/content/TypeRegistry.h"

namespace vx {

class VX_CameraOrbit : public Component {
 public:
  SceneObject* Obj = nullptr;
  float rotationRate = 0.8f;  // degrees per pixel

  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("Obj", &VX_CameraOrbit::Obj).field("rotationRate", &VX_CameraOrbit::rotationRate);
  }
};

}  // namespace vx
