/*
 * Swaps, sizes and colours the wheels of a car. A refit walks the car's wheel colliders and hangs
 * a fresh copy of the template under each one's wheel model, while the later operations start from
 * the car's wheel transforms instead. Those find a wheel through FittedWheel, so they depend on
 * the fitted copy being the first child of its transform. A missing car, transform or VX_Wheel
 * makes them do nothing.
 */
#include "customisation/VehicleCustomizer.h"

#include <vector>

#include "customisation/VX_Wheel.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::VehicleCustomizer {
namespace {

void MirrorFrontToBack(SceneObject& caliper) {
  Transform& t = caliper.transform();
  const Vec3 p = t.localPosition();
  const Vec3 e = t.localEulerAngles();
  const Vec3 s = t.localScale();
  t.SetLocalPosition({p.x, p.y, -p.z});
  t.SetLocalEulerAngles({-e.x, e.y, e.z});
  t.SetLocalScale({s.x, s.y, -s.z});
}

}  // namespace

VX_Wheel* FittedWheel(const Transform* wheelTransform) {
  if (!wheelTransform) return nullptr;
  SceneObject* first = wheelTransform->object().child(0);
  return first ? first->Get<VX_Wheel>() : nullptr;
}

void ChangeWheels(VehicleController* car, const std::shared_ptr<Template>& wheel,
                  int rimSizeIndex) {
  if (!car) return;
  Engine& engine = car->engine();
  // Without a template the loop is skipped, but the sleeping flag is still cleared.
  if (!wheel) engine.log().Error("VehicleCustomizer.ChangeWheels: no wheel template");
  for (std::size_t i = 0; wheel && i < car->wheelColliders.size(); ++i) {
    WheelCollider* collider = car->wheelColliders[i];
    Transform* model = collider ? collider->wheelModel : nullptr;
    if (!model) continue;
    SceneObject& m = model->object();
    // Only the model's own renderer goes off; the object itself stays shown because the new wheel
    // hangs under it.
    if (auto* own = m.Get<MeshRenderer>()) own->SetEnabled(false);
    // The children are listed beforehand so that hiding and destroying them cannot disturb the
    // walk over the child indices.
    std::vector<SceneObject*> old;
    for (int c = 0; c < m.childCount(); ++c) old.push_back(m.child(c));
    for (SceneObject* o : old) {
      // Hiding takes the old wheel out of view at once, whenever the destruction itself takes
      // effect.
      o->Hide();
      engine.Destroy(o);
    }
    SceneObject* fitted = engine.Copy(*wheel, model->position(), model->rotation(), &m);
    auto* w = fitted->Get<VX_Wheel>();
    if (!w) {
      engine.log().Error("VehicleCustomizer.ChangeWheels: the wheel template has no VX_Wheel");
      continue;
    }
    w->ChangeRimSize(rimSizeIndex);
    collider->diskSlot = w->disk;
    // The index counts skipped colliders too, so a null entry at 0 does not shift the rear pair.
    if ((i == 2 || i == 3) && w->caliper) MirrorFrontToBack(*w->caliper);
  }
  car->sleeping = false;
}

void ChangeWheelColor(VehicleController* car, Color wheelColor) {
  if (VX_Wheel* w = car ? FittedWheel(car->frontLeftWheelTransform) : nullptr)
    w->ChangeRimColor(wheelColor);
}

void ChangeCaliperColor(VehicleController* car, Color caliperColor) {
  if (VX_Wheel* w = car ? FittedWheel(car->frontLeftWheelTransform) : nullptr)
    w->ChangeCaliperColor(caliperColor);
}

void ChangeRimSize(VehicleController* car, int index) {
  if (!car) return;
  for (const Transform* t : {car->frontRightWheelTransform, car->frontLeftWheelTransform,
                             car->rearRightWheelTransform, car->rearLeftWheelTransform})
    if (VX_Wheel* w = FittedWheel(t)) w->ChangeRimSize(index);
}

}  // namespace vx::VehicleCustomizer
