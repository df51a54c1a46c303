#include "tools/citygen/Materials.h"

namespace citygen {
namespace {

Json Material(const std::string& shader, Json color) {
  return {{"type", "Material"}, {"shader", shader}, {"color", std::move(color)}};
}

}  // namespace

void WriteMaterials(Output& out) {
  const std::string dir = "Resources/City/Materials/";
  auto put = [&](const std::string& name, const Json& j) {
    out.Add(dir + name + ".json", Layout(j, 3));
  };
  put(mat::kGrass.name, Material("Lit", Rgba(0.32, 0.5, 0.22)));
  Json road = Material("Lit", Rgba(0.2, 0.2, 0.22));
  road["floats"] = {{"_Glossiness", 0.15}};
  put(mat::kRoad.name, road);
  Json building = Material("Lit", Rgba(0.78, 0.74, 0.68));
  building["colors"] = {{"_EmissionColor", Rgba(0, 0, 0)}};
  put(mat::kBuilding.name, building);

  Json day = Material("Sky", Rgba(0.3, 0.52, 0.86));
  day["colors"] = {{"_HorizonColor", Rgba(0.78, 0.86, 0.94)},
                   {"_GroundColor", Rgba(0.42, 0.41, 0.38)}};
  put("SkyDay", day);
  Json night = Material("Sky", Rgba(0.01, 0.015, 0.05));
  night["colors"] = {{"_HorizonColor", Rgba(0.07, 0.08, 0.15)},
                     {"_GroundColor", Rgba(0.02, 0.02, 0.03)}};
  put("SkyNight", night);
}

}  // namespace citygen
