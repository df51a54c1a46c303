#pragma once
// The minimap picture: the roads over the ground, water, blocks and buildings, north (+z) up,
// covering the world's rectangle.
#include <cstdint>
#include <vector>

#include "tools/citygen/World.h"

namespace citygen {

// PNG bytes.
std::vector<std::uint8_t> DrawMinimap(const World& world);

}  // namespace citygen
