#include "Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Art.h"

namespace missiongen {

namespace {

constexpr const char* kExtensions = "VX_Mission Extensions/";

// The driving the route estimate assumes: the scripted driver's (drive-mission), which takes
// bends and brakes more gently than a good player, in the first free car with its upgrades: its
// cruise on straights, the sideways pull it allows in bends, and how hard it speeds up and
// slows down. A route it finishes a few seconds inside the limit leaves a player more.
constexpr float kTopSpeed = 47;     // m/s
constexpr float kCornerGrip = 4.5;  // m/s^2
constexpr float kAccelerate = 5;    // m/s^2
constexpr float kBrake = 4;         // m/s^2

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

// The way through the lanes from the first point by every further one, in order, each taken
// on the lane of the direction the way goes there.
bool Route(const Roads& roads, const Json& points, Way& way, std::vector<float>& marks) {
  auto xz = [&](std::size_t i) {
    return P3{points[i].at(0).get<float>(), 0, points[i].at(1).get<float>()};
  };
  auto snap = [&](std::size_t i) {
    const P3 p = xz(i);
    const P3 d = i + 1 < points.size() ? xz(i + 1) - p : p - xz(i - 1);
    return roads.Nearest(p.x, p.z, d.x, d.z);
  };
  std::vector<int> nodes{snap(0)};
  std::vector<std::size_t> at;  // where in `nodes` each further point was reached
  for (std::size_t i = 1; i < points.size(); ++i) {
    auto leg = roads.Path(nodes.back(), snap(i));
    if (leg.empty()) return false;
    nodes.insert(nodes.end(), leg.begin() + 1, leg.end());
    at.push_back(nodes.size() - 1);
  }
  for (int n : nodes) way.points.push_back(roads.nodes[static_cast<std::size_t>(n)]);
  float length = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < way.points.size() && next < at.size(); ++i) {
    if (i > 0) length += Length(way.points[i] - way.points[i - 1]);
    while (next < at.size() && at[next] == i) marks.push_back(length), ++next;
  }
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
  Json& marks;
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
                  {"size", {14, 4, 26}}}}},
               {"children",
                {{{"name", "Start"}, {"id", start}, {"position", {0, 0.05, 0}}},
                 Copy("Beacon", std::string(kParts) + "Beacon" + m.kind, {0, 0, 0}, 0)}}};
  c.zones.push_back(zone);
  c.allAreaMissions.push_back(Id("zone", m));
  // Arrows on the road leading in, scrolling towards the zone: they run towards the strip's
  // local -x, so the strip is turned a quarter to the right of the zone's heading.
  const P3 before = at - Turn({0, 0, 14}, yaw);
  c.signs.push_back({{"name", "To" + ZoneName(m)},
                     {"position", V(before.x, before.y + 0.06f, before.z)},
                     {"rotation", V(0, yaw + 90, 0)},
                     {"components",
                      {{{"type", "MeshRenderer"},
                        {"mesh", std::string(kParts) + "Meshes/RoadArrows"},
                        {"material", std::string(kParts) + "Materials/RoadArrows"},
                        {"castShadows", false}},
                       {{"type", "VX_ScrollingArrow"}, {"scrollSpeed", 0.8}}}}});
}

void SpeedCamera(Context& c, const Mission& m, const Json& plan) {
  const P3 want = At(plan.at("at"));
  const P3 facing = Turn({0, 0, 1}, plan.value("heading", 0.0f));
  const int node = c.roads.Nearest(want.x, want.z, facing.x, facing.z);
  if (node < 0) return c.problems.push_back(ZoneName(m) + ": no road");
  const P3 road = c.roads.nodes[static_cast<std::size_t>(node)];
  // Beside the lane, on the side given; the trigger reaches over the lane.
  int next = -1;
  for (int ei : c.roads.out[static_cast<std::size_t>(node)])
    next = c.roads.edges[static_cast<std::size_t>(ei)].to;
  const P3 ahead = next >= 0 ? c.roads.nodes[static_cast<std::size_t>(next)] - road : P3{0, 0, 1};
  const float yaw = Heading(ahead);
  const float side = plan.value("side", 1.0f) * plan.value("offset", 7.0f);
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
          {"radius", plan.value("reach", 11.0f)}}}},
       {"children", {Copy("Camera", std::string(kParts) + "SpeedCamera", {0, 0, 0}, 0)}}});
  c.allSpeedCams.push_back(Id("zone", m));
  // Where a run at the camera starts and where it can stop again, on its lane.
  Json marks = Json::array();
  for (const char* key : {"runUp", "runOut"}) {
    if (!plan.contains(key)) continue;
    const P3 p = At(plan.at(key));
    const int n = c.roads.Nearest(p.x, p.z, ahead.x, ahead.z);
    const P3 lane = c.roads.nodes[static_cast<std::size_t>(n)];
    marks.push_back({{"name", std::string(key) == "runUp" ? "RunUp" : "RunOut"},
                     {"position", V(lane.x, lane.y, lane.z)},
                     {"rotation", V(0, yaw, 0)}});
  }
  c.marks.push_back({{"name", ZoneName(m)}, {"children", marks}});
}

// Gates along a route through the lanes ("route": the points the lanes are snapped to, a gate
// at each after the first), or at points on open ground ("gatesAt", in the order driven).
void CheckpointRun(Context& c, const Mission& m, const Json& plan) {
  Way way;
  std::vector<float> at;  // where along the way each gate stands
  if (plan.contains("gatesAt")) {
    way.points.push_back(At(plan.at("start"), plan.value("ground", 0.0f)));
    // Round the gates "laps" times, then on through the first "more" of them.
    const Json& ring = plan.at("gatesAt");
    const std::size_t count =
        ring.size() * static_cast<std::size_t>(plan.value("laps", 1)) + plan.value("more", 0u);
    for (std::size_t i = 0; i < count; ++i) {
      way.points.push_back(At(ring[i % ring.size()], plan.value("ground", 0.0f)));
      at.push_back(way.length());
    }
  } else {
    // A gate at each point of the route after the first: points chosen in the middle of a
    // block, on the lane of the way driven, never inside a junction where lanes cross.
    if (!Route(c.roads, plan.at("route"), way, at))
      return c.problems.push_back(ZoneName(m) + ": its route cannot be driven along the lanes");
  }
  Json children = Json::array();
  for (std::size_t i = 0; i < at.size(); ++i)
    children.push_back(Copy("Checkpoint" + std::to_string(i + 1), std::string(kParts) + "Gate",
                            way.At(at[i]), Heading(way.Direction(at[i] - 3))));
  WriteTemplate(Str(m.asset, "checkpointSetName"),
                {{"name", Str(m.asset, "checkpointSetName")}, {"children", children}});
  OfferZone(c, m, way.At(0), Heading(way.Direction(3)));
  const float limit = m.asset.value("timeLimit", 0.0f);
  const float estimate = Estimate(way);
  std::printf("%-12s %6.0f m  %3zu gates  %5.1f s driven, %5.1f s allowed\n", ZoneName(m).c_str(),
              way.length(), at.size(), estimate, limit);
  // The estimate only guides the layout; the run that proves each limit is the test of all the
  // missions driven by drive-mission (tests/scenario/AllMissionsTest.cpp).
  if (limit > 0 && estimate > limit)
    std::printf("%-12s may be too long for its time: check it with the missions' run\n",
                ZoneName(m).c_str());
}

// A course's racing line runs this far right of its middle, through the gates; its hammers and
// spinners stand on the left and sweep the middle and the left, so a driver who keeps to the
// line is never hit and one who strays is knocked off into the catch volumes.
constexpr float kLine = 3, kHazardSide = -4;

// A course of pieces laid end to end along its own +z, from the ground up.
void Parkour(Context& c, const Mission& m, const Json& plan) {
  const P3 origin = At(plan.at("at"), plan.value("ground", 0.0f));
  const float yaw = plan.value("heading", 0.0f);
  Json course = Json::array(), gates = Json::array();
  float z = 0, y = 0;
  int gate = 0, piece = 0;
  auto name = [&](const std::string& what) { return what + std::to_string(++piece); };
  // Under a raised deck, a volume low enough that only a car on the ground meets it (not one
  // on a ramp's foot), wide enough to take a car knocked off either side.
  auto catchUnder = [&](float from, float to) {
    course.push_back({{"name", name("Catch")},
                      {"template", std::string(kParts) + "CatchVolume"},
                      {"position", V(0, 0.6f, (from + to) / 2)},
                      {"scale", V(40, 1.2f, to - from)}});
  };
  for (const Json& p : plan.at("pieces")) {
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
        if (y >= 3) catchUnder(z, z + 20);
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
                        {"position", V(kHazardSide, y + 8.5f, z - 10)},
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
                           {"maxSwing", 35}}}},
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
                             {{"type", "BoxCollider"}, {"size", {2, 2, 2}}}}}}}}});
    } else if (kind == "spinner") {
      course.push_back(
          Copy(name("Spinner"), std::string(kParts) + "Spinner", {kHazardSide + 1, y, z - 10}, 0));
    } else if (kind == "gate") {
      gates.push_back(Copy("Checkpoint" + std::to_string(++gate), std::string(kParts) + "Gate",
                           Turn({kLine, y, z - 3}, yaw) + origin, yaw));
    } else {
      c.problems.push_back(ZoneName(m) + ": unknown course piece \"" + kind + "\"");
    }
  }
  if (gates.empty()) c.problems.push_back(ZoneName(m) + ": a course without checkpoints");
  WriteTemplate(Str(m.asset, "OBJName"), {{"name", Str(m.asset, "OBJName")},
                                          {"position", V(origin.x, origin.y, origin.z)},
                                          {"rotation", V(0, yaw, 0)},
                                          {"children", course}});
  WriteTemplate(Str(m.asset, "checkpointSetName"),
                {{"name", Str(m.asset, "checkpointSetName")}, {"children", gates}});
  OfferZone(c, m, origin + Turn({kLine, 0, -12}, yaw), yaw);
  std::printf("%-12s %6.0f m course, %d gates\n", ZoneName(m).c_str(), z, gate);
}

void CrateBust(Context& c, const Mission& m, const Json& plan) {
  const P3 origin = At(plan.at("at"), plan.value("ground", 0.0f));
  const float yaw = plan.value("heading", 0.0f);
  Json crates = Json::array();
  int i = 0;
  for (const Json& cr : plan.at("crates")) {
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
  OfferZone(c, m, origin - Turn({0, 0, plan.value("back", 16.0f)}, yaw), yaw);
  std::printf("%-12s %6d crates\n", ZoneName(m).c_str(), i);
}

}  // namespace

void WriteLayout(const Json& layout, const Roads& roads, const std::vector<Mission>& missions,
                 Json& roots, Json& fields, std::vector<std::string>& problems) {
  Json zones = Json::array(), signs = Json::array(), all = Json::array(), cams = Json::array();
  Json marks = Json::array();
  Context c{roads, zones, signs, all, cams, marks, problems};
  WriteResource(std::string(kParts) + "Meshes/RoadArrows",
                {{"type", "Mesh"}, {"shape", "plane"}, {"width", 8}, {"depth", 3}});
  WriteResource(
      std::string(kParts) + "Materials/RoadArrows",
      {{"type", "Material"},
       {"shader", "UnlitTransparent"},
       {"color", "#ffffffb0"},
       {"textures", {{"_MainTex", {{"texture", "Missions/Icons/Chevron"}, {"scale", {3, 1}}}}}}});
  for (const Mission& m : missions) {
    const int id = m.asset.at("ID").get<int>();
    const Json* plan = nullptr;
    if (layout.contains(m.kind))
      for (const Json& s : layout.at(m.kind))
        if (s.at("id").get<int>() == id) plan = &s;
    if (!plan) {
      problems.push_back(ZoneName(m) + ": no place in layout.json");
      continue;
    }
    if (m.kind == "SpeedCamera")
      SpeedCamera(c, m, *plan);
    else if (m.kind == "Parkour")
      Parkour(c, m, *plan);
    else if (m.kind == "CrateBust")
      CrateBust(c, m, *plan);
    else
      CheckpointRun(c, m, *plan);
  }
  roots.push_back({{"name", "MissionZones"}, {"id", "areaMissionGroup"}, {"children", zones}});
  roots.push_back({{"name", "MissionSigns"}, {"id", "areaDirectionGroup"}, {"children", signs}});
  roots.push_back({{"name", "MissionMarks"}, {"children", marks}});
  fields["areaMissionGroup"] = "areaMissionGroup";
  fields["areaDirectionGroup"] = "areaDirectionGroup";
  fields["allAreaMissions"] = all;
  fields["allSpeedCams"] = cams;
}

}  // namespace missiongen
