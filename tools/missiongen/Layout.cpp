#include "Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Art.h"

namespace missiongen {

namespace {

constexpr const char* kExtensions = "VX_Mission Extensions/";

// The speeds the route estimate assumes of a good driver in the first free car with its
// upgrades: top speed on straights, the sideways grip that limits corners, and how hard it
// speeds up and slows down.
constexpr float kTopSpeed = 42;   // m/s
constexpr float kCornerGrip = 7;  // m/s^2
constexpr float kAccelerate = 4;  // m/s^2
constexpr float kBrake = 8;       // m/s^2

Json V(float x, float y, float z) {
  return {std::round(x * 100) / 100, std::round(y * 100) / 100, std::round(z * 100) / 100};
}

Json Copy(const std::string& name, const std::string& templ, P3 at, float yaw,
          const std::string& id = "") {
  Json o = {{"name", name}};
  if (!id.empty()) o["id"] = id;
  o["template"] = templ;
  o["position"] = V(at.x, at.y, at.z);
  if (yaw != 0) o["rotation"] = V(0, yaw, 0);
  return o;
}

void WriteTemplate(const std::string& name, Json root) {
  WriteResource(std::string(kExtensions) + name, {{"type", "Template"}, {"root", std::move(root)}});
}

P3 At(const Json& xz, float y = 0) { return {xz.at(0).get<float>(), y, xz.at(1).get<float>()}; }

// Turns a point of a course's own frame (+z ahead) into the world.
P3 Turn(P3 local, float yaw) {
  const float r = yaw * 0.0174532925f, c = std::cos(r), s = std::sin(r);
  return {local.x * c + local.z * s, local.y, -local.x * s + local.z * c};
}

// The way through the lanes from the first point by every further one, in order.
bool Route(const Roads& roads, const Json& points, Way& way) {
  std::vector<int> nodes;
  int from = roads.Nearest(points.at(0).at(0).get<float>(), points.at(0).at(1).get<float>());
  nodes.push_back(from);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const int to = roads.Nearest(points[i].at(0).get<float>(), points[i].at(1).get<float>());
    auto leg = roads.Path(from, to);
    if (leg.empty()) return false;
    nodes.insert(nodes.end(), leg.begin() + 1, leg.end());
    from = to;
  }
  for (int n : nodes) way.points.push_back(roads.nodes[static_cast<std::size_t>(n)]);
  return way.points.size() >= 2;
}

// Seconds a good driver needs along the way, standing start to flying finish.
float Estimate(const Way& way) {
  const float step = 2, length = way.length();
  const auto n = static_cast<std::size_t>(length / step) + 1;
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = std::min(kTopSpeed,
                    std::sqrt(kCornerGrip * way.TurnRadius(static_cast<float>(i) * step, 10)));
  v[0] = 0;
  for (std::size_t i = 1; i < n; ++i)
    v[i] = std::min(v[i], std::sqrt(v[i - 1] * v[i - 1] + 2 * kAccelerate * step));
  for (std::size_t i = n - 1; i-- > 0;)
    v[i] = std::min(v[i], std::sqrt(v[i + 1] * v[i + 1] + 2 * kBrake * step));
  float t = 0;
  for (std::size_t i = 1; i < n; ++i) t += step / std::max(0.5f * (v[i] + v[i - 1]), 1.0f);
  return t;
}

struct Context {
  const Roads& roads;
  Json& zones;
  Json& signs;
  Json& allAreaMissions;
  Json& allSpeedCams;
  std::vector<std::string>& problems;
};

std::string ZoneName(const Mission& m) {
  return m.kind + "_" + std::to_string(m.asset.at("ID").get<int>());
}
std::string Id(const std::string& prefix, const Mission& m) {
  return prefix + m.kind + std::to_string(m.asset.at("ID").get<int>());
}
std::string Str(const Json& asset, const char* key) {
  return asset.contains(key) && asset[key].is_string() ? asset[key].get<std::string>() : "";
}

// A zone that offers its mission, standing at `at` facing `yaw`: its start point is its own.
void OfferZone(Context& c, const Mission& m, P3 at, float yaw) {
  const std::string start = Id("start", m);
  Json zone = {{"name", ZoneName(m)},
               {"id", Id("zone", m)},
               {"position", V(at.x, at.y, at.z)},
               {"rotation", V(0, yaw, 0)},
               {"components",
                {{{"type", "VX_AreaMission"}, {"mission", m.resource}, {"startPosition", start}},
                 {{"type", "BoxCollider"},
                  {"isTrigger", true},
                  {"center", {0, 2, 0}},
                  {"size", {10, 4, 10}}}}},
               {"children",
                {{{"name", "Start"}, {"id", start}, {"position", {0, 0.05, 0}}},
                 Copy("Beacon", std::string(kParts) + "Beacon" + m.kind, {0, 0, 0}, 0)}}};
  c.zones.push_back(zone);
  c.allAreaMissions.push_back(Id("zone", m));
  // Arrows on the road leading in, scrolling towards the zone.
  const P3 before = at - Turn({0, 0, 14}, yaw);
  c.signs.push_back({{"name", "To" + ZoneName(m)},
                     {"position", V(before.x, before.y + 0.06f, before.z)},
                     {"rotation", V(0, yaw, 0)},
                     {"components",
                      {{{"type", "MeshRenderer"},
                        {"mesh", std::string(kParts) + "Meshes/RoadArrows"},
                        {"material", std::string(kParts) + "Materials/RoadArrows"},
                        {"castShadows", false}},
                       {{"type", "VX_ScrollingArrow"}, {"scrollSpeed", 0.8}}}}});
}

void SpeedCamera(Context& c, const Mission& m, const Json& spec) {
  const P3 want = At(spec.at("at"));
  const int node = c.roads.Nearest(want.x, want.z);
  if (node < 0) return c.problems.push_back(ZoneName(m) + ": no road");
  const P3 road = c.roads.nodes[static_cast<std::size_t>(node)];
  // Beside the lane, on the side given; the trigger reaches over the lane.
  int next = -1;
  for (int ei : c.roads.out[static_cast<std::size_t>(node)])
    next = c.roads.edges[static_cast<std::size_t>(ei)].to;
  const P3 ahead = next >= 0 ? c.roads.nodes[static_cast<std::size_t>(next)] - road : P3{0, 0, 1};
  const float yaw = Heading(ahead);
  const float side = spec.value("side", 1.0f) * spec.value("offset", 7.0f);
  const P3 at = road + Turn({side, 0, 0}, yaw);
  c.zones.push_back(
      {{"name", ZoneName(m)},
       {"id", Id("zone", m)},
       {"position", V(at.x, at.y, at.z)},
       {"rotation", V(0, yaw + 180, 0)},
       {"components",
        {{{"type", "VX_AreaMission"}, {"mission", m.resource}},
         {{"type", "SphereCollider"},
          {"isTrigger", true},
          {"radius", spec.value("reach", 11.0f)}}}},
       {"children", {Copy("Camera", std::string(kParts) + "SpeedCamera", {0, 0, 0}, 0)}}});
  c.allSpeedCams.push_back(Id("zone", m));
}

void CheckpointRun(Context& c, const Mission& m, const Json& spec) {
  Way way;
  if (!Route(c.roads, spec.at("route"), way))
    return c.problems.push_back(ZoneName(m) + ": its route cannot be driven along the lanes");
  const int gates = spec.value("gates", 6);
  const float length = way.length();
  Json children = Json::array();
  for (int i = 1; i <= gates; ++i) {
    const float s = length * static_cast<float>(i) / static_cast<float>(gates);
    children.push_back(Copy("Checkpoint" + std::to_string(i), std::string(kParts) + "Gate",
                            way.At(s), Heading(way.Direction(s - 6))));
  }
  WriteTemplate(Str(m.asset, "checkpointSetName"),
                {{"name", Str(m.asset, "checkpointSetName")}, {"children", children}});
  const P3 start = way.At(0);
  OfferZone(c, m, start, Heading(way.Direction(3)));
  const float limit = m.asset.value("timeLimit", 0.0f);
  const float estimate = Estimate(way);
  std::printf("%-12s %6.0f m  %3d gates  %5.1f s by a good driver, %5.1f s allowed\n",
              ZoneName(m).c_str(), length, gates, estimate, limit);
  if (limit > 0 && estimate > limit - 5)
    c.problems.push_back(ZoneName(m) + ": the route takes longer than its time allows");
}

// A course of pieces laid end to end along its own +z, from the ground up.
void Parkour(Context& c, const Mission& m, const Json& spec) {
  const P3 origin = At(spec.at("at"), spec.value("ground", 0.0f));
  const float yaw = spec.value("heading", 0.0f);
  Json course = Json::array(), gates = Json::array();
  float z = 0, y = 0, airborneFrom = -1;
  int gate = 0, piece = 0;
  auto name = [&](const std::string& what) { return what + std::to_string(++piece); };
  auto catchUnder = [&](float from, float to) {
    course.push_back({{"name", name("Catch")},
                      {"template", std::string(kParts) + "CatchVolume"},
                      {"position", V(0, 1.2f, (from + to) / 2)},
                      {"scale", V(40, 2.4f, to - from)}});
  };
  for (const Json& p : spec.at("pieces")) {
    const std::string kind = p.is_string() ? p.get<std::string>() : p.at(0).get<std::string>();
    const float arg = p.is_array() && p.size() > 1 ? p[1].get<float>() : 0;
    if (kind == "ramp" || kind == "down") {
      const bool down = kind == "down";
      if (down) y -= 3;
      course.push_back(Copy(name("Ramp"), std::string(kParts) + "Ramp", {0, y, down ? z + 14 : z},
                            down ? 180 : 0));
      if (!down) y += 3;
      z += 14;
    } else if (kind == "deck") {
      const int n = std::max(1, static_cast<int>(arg));
      for (int i = 0; i < n; ++i) {
        course.push_back(Copy(name("Deck"), std::string(kParts) + "Platform", {0, y, z + 10}, 0));
        if (y > 1.5f)
          course.push_back({{"name", name("Pillar")},
                            {"position", V(0, (y - 1) / 2, z + 10)},
                            {"components",
                             {{{"type", "MeshRenderer"},
                               {"mesh", "VX_Assets/Meshes/Box"},
                               {"material", std::string(kParts) + "Materials/Platform"}}}},
                            {"scale", V(2, y - 1, 2)}});
        z += 20;
      }
    } else if (kind == "gap") {
      z += arg;
    } else if (kind == "hammer") {
      // Hung 8.5 m over the deck before it, swinging across the way: the swing turns about the
      // hammer's own x axis, so that axis lies along the way.
      const float turn = yaw + 90;
      const P3 axis = Turn({1, 0, 0}, turn);
      const float speed = arg > 0 ? arg : 1.6f;
      course.push_back({{"name", name("Hammer")},
                        {"position", V(0, y + 8.5f, z - 10)},
                        {"rotation", V(0, 90, 0)},
                        {"components",
                         {{{"type", "RigidBody"},
                           {"mass", 4000},
                           {"useGravity", false},
                           {"freezePosition", {true, true, true}},
                           {"angularDrag", 0}},
                          {{"type", "VX_ParkourMovingObjects"},
                           {"swing", true},
                           {"swingSpeed", V(-axis.x * speed, 0, -axis.z * speed)},
                           {"maxSwing", 55}}}},
                        {"children",
                         {{{"name", "Arm"},
                           {"position", {0, -3.5, 0}},
                           {"components",
                            {{{"type", "MeshRenderer"},
                              {"mesh", std::string(kParts) + "Meshes/Hammer"},
                              {"material", std::string(kParts) + "Materials/GatePost"}},
                             {{"type", "BoxCollider"}, {"size", {1.2, 7, 1.2}}}}}},
                          {{"name", "Head"},
                           {"position", {0, -7.5, 0}},
                           {"components",
                            {{{"type", "MeshRenderer"},
                              {"mesh", std::string(kParts) + "Meshes/HammerHead"},
                              {"material", std::string(kParts) + "Materials/Hazard"}},
                             {{"type", "BoxCollider"}, {"size", {3, 2, 3}}}}}}}}});
    } else if (kind == "spinner") {
      course.push_back(Copy(name("Spinner"), std::string(kParts) + "Spinner", {0, y, z - 10}, 0));
    } else if (kind == "gate") {
      gates.push_back(Copy("Checkpoint" + std::to_string(++gate), std::string(kParts) + "Gate",
                           Turn({0, y, z - 3}, yaw) + origin, yaw));
    } else {
      c.problems.push_back(ZoneName(m) + ": unknown course piece \"" + kind + "\"");
    }
    if (y > 1.5f && airborneFrom < 0) airborneFrom = z - 14;
  }
  if (airborneFrom >= 0) catchUnder(airborneFrom, z);
  if (gates.empty()) c.problems.push_back(ZoneName(m) + ": a course without checkpoints");
  WriteTemplate(Str(m.asset, "OBJName"), {{"name", Str(m.asset, "OBJName")},
                                          {"position", V(origin.x, origin.y, origin.z)},
                                          {"rotation", V(0, yaw, 0)},
                                          {"children", course}});
  WriteTemplate(Str(m.asset, "checkpointSetName"),
                {{"name", Str(m.asset, "checkpointSetName")}, {"children", gates}});
  OfferZone(c, m, origin - Turn({0, 0, 12}, yaw), yaw);
  std::printf("%-12s %6.0f m course, %d gates\n", ZoneName(m).c_str(), z, gate);
}

void CrateBust(Context& c, const Mission& m, const Json& spec) {
  const P3 origin = At(spec.at("at"), spec.value("ground", 0.0f));
  const float yaw = spec.value("heading", 0.0f);
  Json crates = Json::array();
  int i = 0;
  for (const Json& cr : spec.at("crates")) {
    const std::string kind = cr.size() > 2 ? cr[2].get<std::string>() : "Crate";
    const float half = kind == "CrateSmall" ? 0.4f : 0.6f;
    ++i;
    // Turned a little each, so the set looks stacked by hand.
    crates.push_back(Copy("Crate" + std::to_string(i), "VX_Assets/Breakables/" + kind,
                          {cr[0].get<float>(), half + 0.02f, cr[1].get<float>()},
                          static_cast<float>((i * 37) % 90)));
  }
  WriteTemplate(Str(m.asset, "crateSetName"), {{"name", Str(m.asset, "crateSetName")},
                                               {"position", V(origin.x, origin.y, origin.z)},
                                               {"rotation", V(0, yaw, 0)},
                                               {"children", crates}});
  OfferZone(c, m, origin - Turn({0, 0, spec.value("back", 16.0f)}, yaw), yaw);
  std::printf("%-12s %6d crates\n", ZoneName(m).c_str(), i);
}

}  // namespace

void WriteLayout(const Json& layout, const Roads& roads, const std::vector<Mission>& missions,
                 Json& roots, Json& fields, std::vector<std::string>& problems) {
  Json zones = Json::array(), signs = Json::array(), all = Json::array(), cams = Json::array();
  Context c{roads, zones, signs, all, cams, problems};
  WriteResource(std::string(kParts) + "Meshes/RoadArrows",
                {{"type", "Mesh"}, {"shape", "plane"}, {"width", 3}, {"depth", 8}});
  WriteResource(
      std::string(kParts) + "Materials/RoadArrows",
      {{"type", "Material"},
       {"shader", "UnlitTransparent"},
       {"color", "#ffffffb0"},
       {"textures", {{"_MainTex", {{"texture", "Missions/Icons/Arrow"}, {"scale", {1, 3}}}}}}});
  for (const Mission& m : missions) {
    const int id = m.asset.at("ID").get<int>();
    const Json* spec = nullptr;
    if (layout.contains(m.kind))
      for (const Json& s : layout.at(m.kind))
        if (s.at("id").get<int>() == id) spec = &s;
    if (!spec) {
      problems.push_back(ZoneName(m) + ": no place in layout.json");
      continue;
    }
    if (m.kind == "SpeedCamera")
      SpeedCamera(c, m, *spec);
    else if (m.kind == "Parkour")
      Parkour(c, m, *spec);
    else if (m.kind == "CrateBust")
      CrateBust(c, m, *spec);
    else
      CheckpointRun(c, m, *spec);
  }
  roots.push_back({{"name", "MissionZones"}, {"id", "areaMissionGroup"}, {"children", zones}});
  roots.push_back({{"name", "MissionSigns"}, {"id", "areaDirectionGroup"}, {"children", signs}});
  fields["areaMissionGroup"] = "areaMissionGroup";
  fields["areaDirectionGroup"] = "areaDirectionGroup";
  fields["allAreaMissions"] = all;
  fields["allSpeedCams"] = cams;
}

}  // namespace missiongen
