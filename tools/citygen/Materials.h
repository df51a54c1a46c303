#pragma once
// The city's materials (City/Materials/<name>) as the chunks use them, and the writer of their
// files and textures. Flat surfaces cast no shadow: nothing stands under them.
#include "tools/citygen/ChunkGrid.h"
#include "tools/citygen/Output.h"

namespace citygen {

namespace mat {
inline const MaterialUse kGrass{"Grass", false};
inline const MaterialUse kRoad{"Road", false};
// The lit building material: its emission colour is the night switch's window light.
inline const MaterialUse kBuilding{"LCBuilding", true};
}  // namespace mat

// The resource paths the driving scene names.
inline const char* const kBuildingMaterial = "City/Materials/LCBuilding";
inline const char* const kSkyDay = "City/Materials/SkyDay";
inline const char* const kSkyNight = "City/Materials/SkyNight";

void WriteMaterials(Output& out);

}  // namespace citygen
