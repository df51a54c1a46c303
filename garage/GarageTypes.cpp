#include "core/GameTypes.h"

namespace vx {

void RegisterGarageTypes(Engine& /*engine*/) {}

}  // namespace vx
