/*
 * Changing the size scales the rim and swaps the tyre for a copy taken from the size list. Colours
 * go to the shared materials of rim and caliper. A rim or caliper that is absent is skipped, and
 * its colour reads as white.
 */
#include "customisation/VX_Wheel.h"

#include <string>

#include "core/VX_RimSize.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"

namespace vx {
namespace {

Material* SharedMaterialOf(const SceneObject* o) {
  if (!o) return nullptr;
  auto* r = o->Get<MeshRenderer>();
  return r ? r->sharedMaterial().get() : nullptr;
}

}  // namespace

void VX_Wheel::ChangeRimSize(int index) {
  auto sizes = VX_RimSize::Instance(engine());
  // Checked before anything changes, so a bad index leaves rim and tyre as they were.
  if (!sizes || index < 0 || index >= static_cast<int>(sizes->sizeList.size())) {
    log().Error("VX_Wheel.ChangeRimSize: no rim size " + std::to_string(index));
    return;
  }
  const VX_RimSize::RimSize& size = sizes->sizeList[static_cast<std::size_t>(index)];
  if (rim) {
    Vec3 s = rim->transform().localScale();
    // The x scale is kept: a size of 1.2 turns (1, 1, 1) into (1, 1.2, 1.2).
    rim->transform().SetLocalScale({s.x, size.scale, size.scale});
  }
  if (tire) engine().Destroy(tire);
  // Cleared at once, because the return below would otherwise leave a pointer to a destroyed tyre.
  tire = nullptr;
  if (!size.tire) {
    log().Error("VX_Wheel.ChangeRimSize: rim size " + std::to_string(index) + " has no tyre");
    return;
  }
  tire = engine().Copy(*size.tire, &object());
  Transform& t = tire->transform();
  // Puts the copy at the wheel's own origin, whatever pose the source tyre had.
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalEulerAngles({0, 0, 0});
  t.SetLocalScale({1, 1, 1});
}

void VX_Wheel::ChangeRimColor(Color color) {
  if (Material* m = SharedMaterialOf(rim)) m->SetColor(color);
}

void VX_Wheel::ChangeCaliperColor(Color color) {
  if (Material* m = SharedMaterialOf(caliper)) m->SetColor(color);
}

Color VX_Wheel::GetRimColor() const {
  const Material* m = SharedMaterialOf(rim);
  return m ? m->color() : Color::White();
}

Color VX_Wheel::GetCaliperColor() const {
  const Material* m = SharedMaterialOf(caliper);
  return m ? m->color() : Color::White();
}

}  // namespace vx
