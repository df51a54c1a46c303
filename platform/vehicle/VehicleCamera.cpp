#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {
namespace {

// The shortest way from one heading to another, in degrees (-180..180].
float HeadingDelta(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

SceneObject* VehicleCamera::cameraObject() const { return pivot ? pivot->child(0) : nullptr; }

void VehicleCamera::ResetCamera() { Follow(1); }

void VehicleCamera::OnAfterFrame() {
  const float dt = engine().time().deltaTime();
  if (dt <= 0) return;  // a frozen game holds its view
  Follow(1 - std::exp(-turnSpeed * dt));
}

void VehicleCamera::Follow(float blend) {
  if (!playerCar || playerCar->dying()) return;
  const Transform& car = playerCar->transform();
  Transform& rig = transform();
  // The rig stands on the car and swings its heading round after the car's.
  rig.SetPosition(car.position());
  const Vec3 e = rig.eulerAngles();
  const float heading = car.eulerAngles().y;
  rig.SetEulerAngles({e.x, e.y + HeadingDelta(e.y, heading) * blend, e.z});
  if (!pivot) return;
  float pull = 0;
  if (auto* vc = playerCar->Get<VehicleController>())
    pull = speedPullBack * std::clamp(vc->speed / std::max(vc->maximumSpeed, 1.0f), 0.0f, 1.0f);
  Transform& p = pivot->transform();
  p.SetLocalPosition({0, height, -(distance + pull)});
  p.LookAt(car.position() + Vec3{0, lookHeight, 0});
}

}  // namespace vx
