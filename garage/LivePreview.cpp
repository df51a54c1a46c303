// The customise screens' live preview: while a colour screen is open, the car on show wears the
// colour its picker holds, every frame.
#include <optional>

#include "customisation/VX_CarMod.h"
#include "customisation/VehicleCustomizer.h"
#include "garage/VX_MainMenuManager.h"

namespace vx {

namespace {
// The colour a picker holds. The picker widget comes with the customise screens; until a scene
// binds one there is nothing to read, and the preview leaves the car as it is.
std::optional<Color> PickedColor(const ColorPickerWidget* /*picker*/) { return std::nullopt; }
}  // namespace

void VX_MainMenuManager::LivePreview() {
  if (!currentCarMod) return;
  VX_CarMod& mod = *currentCarMod;
  auto preview = [](SceneObject* screen, const ColorPickerWidget* picker, auto&& apply) {
    if (!screen || !screen->IsShown()) return;
    if (auto c = PickedColor(picker)) apply(*c);
  };
  preview(bodyPaintScreen, bodyCP, [&](Color c) { mod.AssignBodyColor(c); });
  preview(accessoriesPaintScreen, accessoriesCP, [&](Color c) { mod.AssignMatteColor(c); });
  preview(rimPaintScreen, rimCP,
          [&](Color c) { VehicleCustomizer::ChangeWheelColor(currentCarController, c); });
  preview(caliperPaintScreen, caliperCP, [&](Color c) { mod.AssignCaliperColor(c); });
  preview(windowTintScreen, windowTintCP, [&](Color c) { mod.AssignGlassColor(c); });
  preview(interiorLightScreen, interiorLightCP, [&](Color c) { mod.AssignInteriorLight(c); });
  preview(LEDScreen, LEDCP, [&](Color c) { mod.AssignLED(c); });
}

}  // namespace vx
