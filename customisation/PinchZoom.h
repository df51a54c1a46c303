#pragma once
// Two fingers moving together widen the view, apart narrow it: the field of view of a
// perspective camera (kept within 0.1..179.9 degrees) or the size of an orthographic one (kept
// at 0.1 or more).
#include "engine/content/TypeRegistry.h"
#include "engine/graphics/Camera.h"

namespace vx {

class PinchZoom : public Component {
 public:
  static constexpr float kMinFieldOfView = 0.1f;
  static constexpr float kMaxFieldOfView = 179.9f;
  static constexpr float kMinOrthographicSize = 0.1f;

  float perspectiveZoomSpeed = 0.1f;  // degrees per pixel
  float orthoZoomSpeed = 0.5f;        // metres per pixel
  Camera* camera = nullptr;

  PinchZoom() = default;
  PinchZoom(const PinchZoom& o)
      : Component(o),
        perspectiveZoomSpeed(o.perspectiveZoomSpeed),
        orthoZoomSpeed(o.orthoZoomSpeed) {}

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("perspectiveZoomSpeed", &PinchZoom::perspectiveZoomSpeed)
        .field("orthoZoomSpeed", &PinchZoom::orthoZoomSpeed);
  }
};

}  // namespace vx
