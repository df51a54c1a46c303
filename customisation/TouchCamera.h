#pragma once
// A spherical orbit with pinch zoom: one finger turns the object round the world origin, two
// fingers pinching change its distance, and the scene's main camera keeps looking at `target`.
// Neither the distance nor the elevation is limited: pinching far enough passes the centre and
// dragging far enough carries the camera over the poles.
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

namespace vx {

class TouchCamera : public Component {
 public:
  Transform* target = nullptr;
  float zoomDistance = 5;
  float deltaWeight = 0.05f;  // metres per pixel of pinch
  float theta = 0;            // radians about y
  float fai = 0;              // radians of elevation
  Vec3 rotationStep;          // this frame's drag, pixels

  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("target", &TouchCamera::target)
        .field("zoomDistance", &TouchCamera::zoomDistance)
        .field("deltaWeight", &TouchCamera::deltaWeight)
        .field("theta", &TouchCamera::theta)
        .field("fai", &TouchCamera::fai);
  }

 private:
  bool warned_ = false;
};

}  // namespace vx
