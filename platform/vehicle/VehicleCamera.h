#pragma once
// The chase camera: a rig that stands on the followed car and turns after its heading. The rig
// object holds this component; its pivot sits behind and above the car looking at it, and the
// pivot's first child carries the camera. It moves after every other per-frame call, when the
// car's blended pose for the frame is known, so it follows a smooth path and never jitters.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace vx {

class VehicleCamera : public Component {
 public:
  SceneObject* playerCar = nullptr;  // the car it follows
  SceneObject* pivot = nullptr;      // its first child carries the camera
  float distance = 6;                // metres behind the car
  float height = 2.2f;               // metres above it
  float lookHeight = 0.8f;           // the point above the car's origin it looks at
  float turnSpeed = 2.5f;            // how quickly the view swings behind the car (1/s)
  float speedPullBack = 2;           // extra metres behind at the car's top speed

  // Straight behind the car, at once.
  void ResetCamera();
  SceneObject* cameraObject() const;

  void OnAfterFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("playerCar", &VehicleCamera::playerCar)
        .field("pivot", &VehicleCamera::pivot)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("lookHeight", &VehicleCamera::lookHeight)
        .field("turnSpeed", &VehicleCamera::turnSpeed)
        .field("speedPullBack", &VehicleCamera::speedPullBack);
    t.op("ResetCamera", &VehicleCamera::ResetCamera);
  }

 private:
  void Follow(float blend);
};

}  // namespace vx
