/*
 * Registers types with the given engine by running one function per subsystem, straight through;
 * it holds no state of its own, so the order of the calls is all it decides.
 */
#include "core/GameTypes.h"

#include "platform/colorpicker/ColorPickerTypes.h"
#include "platform/shatter/ShatterTypes.h"
#include "platform/vehicle/VehicleTypes.h"

namespace vx {

void RegisterGameTypes(Engine& engine) {
  // Platform stand-ins first: the game's types refer to theirs.
  RegisterVehicleTypes(engine);
  RegisterShatterTypes(engine);
  RegisterColorPickerTypes(engine);
  RegisterCoreTypes(engine);
  RegisterGarageTypes(engine);
  RegisterCustomisationTypes(engine);
  RegisterDrivingTypes(engine);
  RegisterMissionTypes(engine);
  RegisterAdvertTypes(engine);
  RegisterSettingsTypes(engine);
}

}  // namespace vx
