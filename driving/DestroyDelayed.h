#pragma once
// A marker scene objects may carry; it has no behaviour.
#include "engine/core/Component.h"

namespace vx {

class DestroyDelayed : public Component {};

}  // namespace vx
