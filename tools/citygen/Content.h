#pragma once
// Turns the built world into content: the area scenes with their chunk meshes, the materials,
// textures and light template under City/, the road graph, the minimap picture and the
// driving scene (the merged parts plus the generated roots and controller fields).
#include <string>
#include <vector>

#include "tools/citygen/Output.h"
#include "tools/citygen/World.h"

namespace citygen {

void WriteResources(const World& world, Output& out);
void WriteAreaScenes(World& world, Output& out);
// `parts` are the merged part roots; faults go to `problems`.
void WriteDrivingScene(const World& world, Json parts, Output& out,
                       std::vector<std::string>& problems);

}  // namespace citygen
