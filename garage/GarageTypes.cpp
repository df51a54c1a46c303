#include "core/GameTypes.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "garage/VX_MainMenuManager.h"
// The controller's fields point at these components; binding them needs their full types.
#include "core/NetworkTime.h"
#include "customisation/CameraController.h"
#include "customisation/VX_CarMod.h"
#include "platform/colorpicker/ColorPickerWidget.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

void RegisterGarageTypes(Engine& engine) {
  engine.types().AddComponent<VX_MainMenuManager>("VX_MainMenuManager");
}

}  // namespace vx
