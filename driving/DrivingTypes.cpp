#include "core/GameTypes.h"

namespace vx {

void RegisterDrivingTypes(Engine& /*engine*/) {}

}  // namespace vx
