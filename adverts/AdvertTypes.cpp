#include "core/GameTypes.h"

namespace vx {

void RegisterAdvertTypes(Engine& /*engine*/) {}

}  // namespace vx
