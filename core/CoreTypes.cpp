#include "core/GameTypes.h"

namespace vx {

void RegisterCoreTypes(Engine& /*engine*/) {}

}  // namespace vx
