#pragma once
// The mission screens as root objects of the city scene: the offer, the countdown, the mission
// HUD, the result panel, the speed camera's pass and fail panels and the recovery button; and
// the fields of GAME's controller that point at them.
#include "Ui.h"

namespace missiongen {

// Appends the screens to `roots` and their bindings to `fields` (the controller's fields).
void WriteScreens(Json& roots, Json& fields);

}  // namespace missiongen
