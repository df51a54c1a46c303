#pragma once
// Lays the city out from its description (tools/citygen/description.json): roads, blocks,
// buildings, trees, lamps, the harbour and the airport, the landmarks, lanes and edge walls.
#include <string>
#include <vector>

#include "tools/citygen/Json.h"
#include "tools/citygen/World.h"

namespace citygen {

void BuildCity(const Json& description, World& world, std::vector<std::string>& problems);

}  // namespace citygen
