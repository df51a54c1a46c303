#include "tools/citygen/Content.h"

#include <cmath>

#include "engine/graphics/MeshFile.h"
#include "tools/citygen/Materials.h"
#include "tools/citygen/Minimap.h"
#include "tools/citygen/PartsMerge.h"
#include "tools/citygen/Shapes2D.h"

namespace citygen {
namespace {

const char* const kMinimap = "City/Minimap";
constexpr float kWallHeight = 60;
constexpr float kWallThickness = 2;

// The two lighting presets; index 0 is day, 1 night.
struct Preset {
  Json sun, ambientSky, ambientEquator, ambientGround, windows;
};
const Preset& Day() {
  static const Preset p{Rgba(1, 0.957, 0.878), Rgba(0.56, 0.64, 0.76), Rgba(0.44, 0.45, 0.46),
                        Rgba(0.24, 0.22, 0.2), Rgba(0, 0, 0)};
  return p;
}
const Preset& Night() {
  // A dim moon, so the lamps and windows carry the night.
  static const Preset p{Rgba(0.12, 0.15, 0.24), Rgba(0.09, 0.1, 0.16), Rgba(0.07, 0.07, 0.1),
                        Rgba(0.03, 0.03, 0.04), Rgba(1, 0.8, 0.52)};
  return p;
}

Json Point(const Landmark& l) {
  Json o = {{"name", l.name}};
  if (!l.id.empty()) o["id"] = l.id;
  o["position"] = Vec(l.position.x, l.position.y, l.position.z);
  if (l.yaw != 0) o["rotation"] = Vec(0, l.yaw, 0);
  return o;
}

std::string LampId(std::size_t group, std::size_t i) {
  return "cityLight_" + std::to_string(group) + "_" + std::to_string(i);
}

Json EdgeWalls(const World& w) {
  Json walls = Json::array();
  for (std::size_t i = 0; i < w.edge.size(); ++i) {
    const Vec2 a = w.edge[i], b = w.edge[(i + 1) % w.edge.size()];
    const Vec2 d = b - a;
    const float len = d.Length();
    // Each wall runs a little past its corners so that neighbours overlap.
    const float yaw = YawOf(d);
    walls.push_back(
        {{"name", "Wall " + std::to_string(i)},
         {"position", Vec((a.x + b.x) / 2, kWallHeight / 2 - 5, (a.y + b.y) / 2)},
         {"rotation", Vec(0, yaw, 0)},
         {"components",
          Json::array({{{"type", "BoxCollider"},
                        {"size", Vec(kWallThickness, kWallHeight, len + kWallThickness)}}})}});
  }
  return {{"name", "EdgeWalls"},
          {"comment", "Invisible walls round the edge of the world."},
          {"children", walls}};
}

// The component of `type` on the object with `id`, anywhere in the trees.
Json* FindById(Json& objects, const std::string& id, const std::string& type) {
  for (Json& o : objects) {
    if (o.value("id", "") == id && o.contains("components"))
      for (Json& c : o["components"])
        if (c.value("type", "") == type) return &c;
    if (o.contains("children"))
      if (Json* found = FindById(o["children"], id, type)) return found;
  }
  return nullptr;
}

}  // namespace

void WriteResources(const World& world, Output& out) {
  WriteMaterials(out);
  auto light = [&](const char* path, const char* what, float intensity, float range) {
    Json t = {{"type", "Template"},
              {"comment", std::string("The night light of ") + what +
                              ", copied at each stand of its light group; the stand is where "
                              "the lamp's head is."},
              {"root",
               {{"name", std::string(path).substr(5)},
                {"components", Json::array({{{"type", "Light"},
                                             {"kind", "point"},
                                             {"color", Rgba(1, 0.82, 0.55)},
                                             {"intensity", intensity},
                                             {"range", range}}})}}}};
    out.Add(std::string("Resources/") + path + ".json", Layout(t, 4));
  };
  light(kStreetLight, "one street lamp", 1.6f, 22);
  light(kTwinStreetLight, "the two heads of a twin lamp post, as one lamp between them", 3.2f, 22);
  light(kFloodlight, "one floodlight mast over open tarmac", 1.8f, 75);
  out.Add("Resources/City/RoadGraph.json",
          Layout(world.roads.ToJson(kMinimap, world.min, world.max), 2));
  out.Add(std::string("Resources/") + kMinimap + ".png", DrawMinimap(world));
}

void WriteAreaScenes(World& world, Output& out) {
  for (const auto& [path, mesh] : world.meshes)
    out.Add("Resources/" + path + ".mesh",
            vx::MeshFile::Encode(Local(mesh, {}), vx::MeshFile::kNormals | vx::MeshFile::kUv0));
  for (const Area& a : kAreas) {
    Json children = world.grid.Objects(a.key, out);
    // Movers cast no shadow: a caster that moves would redraw the sun's shadow map every frame.
    for (const Mover& m : world.movers) {
      if (m.area != a.key) continue;
      Json o = Point({m.name, "", m.position, m.yaw});
      o["components"] = Json::array({{{"type", "MeshRenderer"},
                                      {"mesh", m.mesh},
                                      {"material", m.material},
                                      {"castShadows", false}},
                                     m.behaviour});
      children.push_back(o);
    }
    Json root = {{"name", a.key}, {"children", children}};
    Json scene = {{"type", "Scene"},
                  {"comment", "Generated by tools/citygen: the static geometry of " + a.label +
                                  " in chunks, one fixed collider each. Do not edit by hand."},
                  {"objects", Json::array({root})}};
    out.Add("Scenes/" + a.scene + ".json", Layout(scene, 4));
  }
}

void WriteDrivingScene(const World& world, Json parts, Output& out,
                       std::vector<std::string>& problems) {
  const Preset &day = Day(), &night = Night();
  Json roots = Json::array();
  roots.push_back({{"name", "CityLighting"},
                   {"comment", "The scene's authored lighting: the day preset."},
                   {"components", Json::array({{{"type", "SceneLighting"},
                                                {"skyMaterial", kSkyDay},
                                                {"ambientSky", day.ambientSky},
                                                {"ambientEquator", day.ambientEquator},
                                                {"ambientGround", day.ambientGround}}})}});
  Json landmarks = Json::array();
  for (const Landmark& l : world.landmarks) landmarks.push_back(Point(l));
  roots.push_back({{"name", "Landmarks"}, {"children", landmarks}});

  Json groups = Json::array(), cityLights = Json::array();
  for (std::size_t g = 0; g < world.lamps.size(); ++g) {
    const LampGroup& group = world.lamps[g];
    Json stands = Json::array(), ids = Json::array();
    for (std::size_t i = 0; i < group.stands.size(); ++i) {
      Landmark s = group.stands[i];
      s.name = "Stand " + std::to_string(i);
      s.id = LampId(g, i);
      stands.push_back(Point(s));
      ids.push_back(s.id);
    }
    groups.push_back({{"name", group.name}, {"children", stands}});
    cityLights.push_back({{"cityLightName", group.name},
                          {"lightTemplate", group.light},
                          {"lightStands", ids},
                          {"lightInstances", Json::array()}});
  }
  roots.push_back({{"name", "StreetLights"}, {"children", groups}});

  // Reflection probes: one box over the whole world per preset, the night one hidden.
  const Vec2 mid = (world.min + world.max) * 0.5f, size = world.max - world.min;
  auto probes = [&](const std::string& name, const std::string& id, bool shown, float intensity,
                    const char* panorama) {
    Json probe = {{"name", "Probe"},
                  {"position", Vec(mid.x, 20, mid.y)},
                  {"components", Json::array({{{"type", "ReflectionProbe"},
                                               {"size", Vec(size.x, 200, size.y)},
                                               {"intensity", intensity},
                                               {"environment", panorama}}})}};
    Json o = {{"name", name}, {"id", id}};
    if (!shown) o["shown"] = false;
    o["children"] = Json::array({probe});
    return o;
  };
  roots.push_back(
      probes("ReflectionProbesDay", "cityProbesDay", true, 1, "City/Textures/PanoramaDay"));
  roots.push_back(probes("ReflectionProbesNight", "cityProbesNight", false, 0.6f,
                         "City/Textures/PanoramaNight"));
  if (!world.edge.empty()) roots.push_back(EdgeWalls(world));
  // The area sets: one object per area scene, shown and hidden with its scene's objects.
  Json areas = Json::array(), areaIds = Json::array();
  for (std::size_t i = 0; i < std::size(kAreas); ++i) {
    const std::string id = "cityArea_" + std::to_string(i);
    areas.push_back(
        {{"name", kAreas[i].label},
         {"id", id},
         {"components", Json::array({{{"type", "AreaSet"}, {"scene", kAreas[i].scene}}})}});
    areaIds.push_back(id);
  }
  roots.push_back({{"name", "AreaSets"}, {"children", areas}});

  for (const Json& p : parts) roots.push_back(p);
  CheckIds(roots, problems);

  if (Json* gm = FindComponent(roots, "GAME", "VX_GameManager")) {
    (*gm)["cityLights"] = cityLights;
    (*gm)["reflectionProbes_DN"] = {"cityProbesDay", "cityProbesNight"};
    (*gm)["skyBoxes"] = {kSkyDay, kSkyNight};
    (*gm)["dayAmbientColors"] = {day.ambientSky, day.ambientEquator, day.ambientGround};
    (*gm)["nightAmbientColors"] = {night.ambientSky, night.ambientEquator, night.ambientGround};
    (*gm)["sunLightTransition"] = {day.sun, night.sun};
    (*gm)["LCBuildingMat"] = kBuildingMaterial;
    (*gm)["LCBuildingMatEmmision"] = {day.windows, night.windows};
    (*gm)["areaSets"] = areaIds;
    // The sun the controller switches starts in the day preset's colour.
    if (gm->contains("sun") && (*gm)["sun"].is_string())
      if (Json* light = FindById(roots, (*gm)["sun"].get<std::string>(), "Light"))
        (*light)["color"] = day.sun;
  } else {
    std::printf("note: no VX_GameManager on GAME in the parts; its city fields are left out\n");
  }

  Json scene = {{"type", "Scene"},
                {"comment",
                 "The driving scene (build index 3), generated by tools/citygen from its parts "
                 "(tools/citygen/parts) and the city. Do not edit by hand: change a part or the "
                 "generator and run it again."},
                {"objects", roots}};
  out.Add("Scenes/City.json", Layout(scene, 7));
}

}  // namespace citygen
