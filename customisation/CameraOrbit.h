#pragma once
// Orbits its object at a fixed distance round a target: horizontal drags turn it about the
// target, vertical ones raise and lower it. The turn follows the drag's direction also when the
// object has gone over the top (upside down relative to the target).
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"

namespace vx {

class CameraOrbit : public Component {
 public:
  Transform* target = nullptr;
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  float x = 0;  // degrees about y
  float y = 0;  // degrees about x
  float xsign = 1;

  void OnFirstFrame() override;
  void OnAfterFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("target", &CameraOrbit::target)
        .field("distance", &CameraOrbit::distance)
        .field("xSpeed", &CameraOrbit::xSpeed)
        .field("ySpeed", &CameraOrbit::ySpeed);
  }

 private:
  void Place();
};

}  // namespace vx
