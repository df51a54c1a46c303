#include "driving/VX_MissionArrow.h"

#include <cmath>

#include "driving/MissionSupport.h"
#include "engine/core/Engine.h"

namespace vx {

float VX_MissionArrow::Bearing(const Transform& car, Vec3 target) {
  const Vec3 to = car.InverseTransformPoint(target);
  // +x is to the car's right and +z ahead, so this runs clockwise seen from above.
  return std::atan2(to.x, to.z) * 57.2957795f;
}

void VX_MissionArrow::OnFirstFrame() {
  if (!gameManager)
    if (SceneObject* game = engine().Find(VX_GameManager::kObjectName))
      gameManager = game->Get<VX_GameManager>();
}

void VX_MissionArrow::OnFrame() {
  if (!arrow) return;
  Vec3 target;
  const SceneObject* car = gameManager ? gameManager->currentCar : nullptr;
  if (!car || !mission::NextTarget(*gameManager, car->transform().position(), target)) {
    arrow->object().Hide();
    return;
  }
  // Images turn counter-clockwise with their z angle.
  arrow->transform().SetLocalEulerAngles({0, 0, -Bearing(car->transform(), target)});
  arrow->object().Show();
}

}  // namespace vx
