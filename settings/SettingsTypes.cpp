#include "core/GameTypes.h"

namespace vx {

void RegisterSettingsTypes(Engine& /*engine*/) {}

}  // namespace vx
