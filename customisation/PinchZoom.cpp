/*
 * While exactly two fingers touch, the change in the gap between them is added to the camera's
 * view angle or size.
 */
#include "customisation/PinchZoom.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx {

void PinchZoom::OnFirstFrame() {
  camera = Get<Camera>();
  if (!camera) log().Error("PinchZoom on \"" + object().name() + "\": no camera on the object");
}

void PinchZoom::OnFrame() {
  const Input& input = Input::Of(engine());
  if (!camera || input.touchCount() != 2) return;
  const Touch& t0 = input.touch(0);
  const Touch& t1 = input.touch(1);
  // Position minus delta is where a finger was before this movement: a gap shrinking from 200 to
  // 180 gives a change of 20, which at the default speed widens the field of view by 2 degrees.
  const float before = Vec2::Distance(t0.position - t0.delta, t1.position - t1.delta);
  const float change = before - Vec2::Distance(t0.position, t1.position);
  if (camera->orthographic) {
    camera->orthographicSize =
        std::max(camera->orthographicSize + change * orthoZoomSpeed, kMinOrthographicSize);
  } else {
    camera->fieldOfView = std::clamp(camera->fieldOfView + change * perspectiveZoomSpeed,
                                     kMinFieldOfView, kMaxFieldOfView);
  }
}

}  // namespace vx
