/*
 * Adds one JSON file per material to the output, after the call that writes the textures. Textured
 * builds the form the Lit materials share, the building and the metal add members to it before
 * they are put, and the two skies are built directly for the Sky shader.
 */
#include "tools/citygen/Materials.h"

#include "tools/citygen/Textures.h"

namespace citygen {
namespace {

Json Textured(const std::string& texture, double gloss, Json color = Rgba(1, 1, 1)) {
  // The doubled braces matter: a list of key and value pairs becomes an object, while a bare
  // {"_Glossiness", gloss} would become a two-element array.
  return {{"type", "Material"},
          {"shader", "Lit"},
          {"color", std::move(color)},
          {"textures", {{"_MainTex", {{"texture", "City/Textures/" + texture}}}}},
          {"floats", {{"_Glossiness", gloss}}}};
}

}  // namespace

void WriteMaterials(Output& out) {
  WriteTextures(out);
  const std::string dir = "Resources/City/Materials/";
  auto put = [&](const MaterialUse& m, const Json& j) {
    // The file takes the name in MaterialUse, so mat::kBuilding goes to LCBuilding.json, the path
    // kBuildingMaterial gives.
    out.Add(dir + m.name + ".json", Layout(j, 3));
  };
  put(mat::kGrass, Textured("Grass", 0.05));
  put(mat::kSand, Textured("Sand", 0.05));
  put(mat::kPavement, Textured("Pavement", 0.1));
  put(mat::kAsphalt, Textured("Asphalt", 0.15));
  put(mat::kConcrete, Textured("Concrete", 0.1));
  put(mat::kWater, Textured("Water", 0.7));
  put(mat::kStreet, Textured("RoadStreet", 0.15));
  put(mat::kOneWay, Textured("RoadOneWay", 0.15));
  put(mat::kRural, Textured("RoadRural", 0.15));
  put(mat::kRunway, Textured("Runway", 0.15));
  put(mat::kTaxiway, Textured("Taxiway", 0.15));
  put(mat::kCrossing, Textured("Crossing", 0.15));
  Json building = Textured("Facade", 0.45);
  building["textures"]["_EmissionMap"] = {{"texture", "City/Textures/FacadeLights"}};
  // Starts black, as this is the colour the night switch uses for the window light.
  building["colors"] = {{"_EmissionColor", Rgba(0, 0, 0)}};
  put(mat::kBuilding, building);
  put(mat::kRoof, Textured("Roof", 0.05));
  put(mat::kRoofTiles, Textured("RoofTiles", 0.2));
  Json metal = Textured("Metal", 0.5);
  metal["floats"]["_Metallic"] = 0.6;
  put(mat::kMetal, metal);
  put(mat::kPalmTrunk, Textured("PalmTrunk", 0.05));
  put(mat::kPalmLeaves, Textured("PalmLeaves", 0.15));
  put(mat::kRamp, Textured("Ramp", 0.3));
  put(mat::kCargo, Textured("Cargo", 0.3));

  Json day = {{"type", "Material"}, {"shader", "Sky"}, {"color", Rgba(0.3, 0.52, 0.86)}};
  day["colors"] = {{"_HorizonColor", Rgba(0.78, 0.86, 0.94)},
                   {"_GroundColor", Rgba(0.42, 0.41, 0.38)}};
  // The skies have no MaterialUse, so these file names must be kept in step with kSkyDay and
  // kSkyNight by hand.
  out.Add(dir + "SkyDay.json", Layout(day, 3));
  Json night = {{"type", "Material"}, {"shader", "Sky"}, {"color", Rgba(0.01, 0.015, 0.05)}};
  night["colors"] = {{"_HorizonColor", Rgba(0.07, 0.08, 0.15)},
                     {"_GroundColor", Rgba(0.02, 0.02, 0.03)}};
  out.Add(dir + "SkyNight.json", Layout(night, 3));
}

}  // namespace citygen
