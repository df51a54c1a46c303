#pragma once
// The city's materials (City/Materials/<name>) as the chunks use them, and the writer of their
// files and textures. Flat surfaces cast no shadow: nothing stands under them.
#include "tools/citygen/ChunkGrid.h"
#include "tools/citygen/Output.h"

namespace citygen {

namespace mat {
inline const MaterialUse kGrass{"Grass", false};
inline const MaterialUse kSand{"Sand", false};
inline const MaterialUse kPavement{"Pavement", false};
inline const MaterialUse kAsphalt{"Asphalt", false};
inline const MaterialUse kConcrete{"Concrete", true};
inline const MaterialUse kWater{"Water", false};
// Road surfaces with their markings: u runs across a carriageway, v along it.
inline const MaterialUse kStreet{"RoadStreet", false};
inline const MaterialUse kOneWay{"RoadOneWay", false};
inline const MaterialUse kRural{"RoadRural", false};
inline const MaterialUse kRunway{"Runway", false};
inline const MaterialUse kTaxiway{"Taxiway", false};
inline const MaterialUse kCrossing{"Crossing", false};
// The lit building material: its emission colour is the night switch's window light.
inline const MaterialUse kBuilding{"LCBuilding", true};
inline const MaterialUse kRoof{"Roof", true};
inline const MaterialUse kRoofTiles{"RoofTiles", true};
inline const MaterialUse kMetal{"Metal", true};
inline const MaterialUse kPalmTrunk{"PalmTrunk", true};
inline const MaterialUse kPalmLeaves{"PalmLeaves", true};
inline const MaterialUse kRamp{"Ramp", true};
inline const MaterialUse kCargo{"Cargo", true};
}  // namespace mat

// How the facade picture of the lit building material is laid out: bands of kFloorsPerBand
// floors one above the other, kBaysAcross window bays across, each cell one floor of one bay.
// Band 3 holds the small houses' walls in four colours, two bays each.
constexpr int kBands = 4;
constexpr int kFloorsPerBand = 16;
constexpr int kBaysAcross = 8;
constexpr float kFloorHeight = 3.5f;
constexpr float kBayWidth = 3.5f;
// A texture coordinate inside a window that is always lit at night (lamp heads use it).
constexpr float kLitU = 0.5f / kBaysAcross, kLitV = 0.55f / (kBands * kFloorsPerBand);

// The resource paths the driving scene names.
inline const char* const kBuildingMaterial = "City/Materials/LCBuilding";
inline const char* const kSkyDay = "City/Materials/SkyDay";
inline const char* const kSkyNight = "City/Materials/SkyNight";

void WriteMaterials(Output& out);

}  // namespace citygen
