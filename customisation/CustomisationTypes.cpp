#include "core/GameTypes.h"

namespace vx {

void RegisterCustomisationTypes(Engine& /*engine*/) {}

}  // namespace vx
