/*
 * Lays out the whole city from a JSON description and fills the World with it: roads, blocks,
 * coast, airport, stunt lots, lamps, named places and the border. One Plan carries the
 * description, the shore line, the road network and a single random generator through a fixed run
 * of steps started by BuildCity. The steps share that generator, so one draw more or less in an
 * early step changes the buildings and palms of the later ones. Street lamps follow the kerbs of
 * the road network, so the roads must be built before them. Positions are in metres, with x to the
 * east and z to the north, and a Vec2 holds z in its y.
 */
#include "tools/citygen/CityPlan.h"

#include <algorithm>
#include <cmath>

#include "tools/citygen/Buildings.h"
#include "tools/citygen/Materials.h"
#include "tools/citygen/Props.h"
#include "tools/citygen/RoadNetwork.h"
#include "tools/citygen/Shapes2D.h"

namespace citygen {
namespace {

// The kinds of road: kerb-to-kerb width, lanes each way and their width, median, surface.
const RoadKind kStreet{9, 1, 4.5f, 0, mat::kStreet, 9, true};
const RoadKind kBoulevard{20, 2, 4, 4, mat::kOneWay, 12, true};
const RoadKind kCountry{10, 1, 5, 0, mat::kRural, 16, false};
const RoadKind kRunway{45, 1, 12, 0, mat::kRunway, 60, false};
const RoadKind kTaxiway{20, 1, 8, 0, mat::kTaxiway, 8, false};

constexpr float kKerb = 0.15f;     // pavements and blocks stand this high above the roads
constexpr float kPavement = 4;     // round every block
constexpr float kGrassY = -0.05f;  // open ground, a little below the roads
constexpr float kRest = 0.05f;     // spawn points stand this far above the surface
constexpr float kLampStreet = 50, kLampCountry = 55, kLampMedian = 40;

const char* const kRadarMesh = "City/Meshes/Airport/Radar";
// The scrolling road arrows the mission zones use (tools/missiongen writes them).
const char* const kRunUpArrowsMesh = "Missions/Parts/Meshes/RoadArrows";
const char* const kRunUpArrowsMaterial = "Missions/Parts/Materials/RoadArrows";

const std::array<std::uint8_t, 4> kGroundColour{52, 70, 50, 255}, kBlockColour{92, 94, 98, 255},
    kParkColour{64, 104, 60, 255}, kWaterColour{38, 78, 110, 255}, kSandColour{170, 156, 120, 255},
    kTarmacColour{150, 154, 160, 255};

Vec3 At(Vec2 p, float y = 0) { return {p.x, y, p.y}; }

std::vector<float> Floats(const Json& j, const char* key) {
  std::vector<float> out;
  for (const Json& v : j.at(key)) out.push_back(v.get<float>());
  return out;
}
Vec2 Point(const Json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// Holds references to the description, the world and the problem list, which must outlive it. It
// must not be copied or moved either, since the road network's callback keeps a pointer to it.
// airportEast and townWest stand before net so that they are set before that callback can use
// them.
struct Plan {
  const Json& d;
  World& world;
  std::vector<std::string>& problems;
  Rng rng;
  float airportEast, townWest;
  std::vector<Vec2> shore;  // the coast road and its line on past the world, south to north
  RoadNetwork net;
  std::map<std::string, std::size_t> groups;      // area key -> lamp group
  std::map<std::string, std::size_t> twinGroups;  // area key -> twin lamp group
  std::size_t floodlights = 0;                    // the masts' lamp group

  // Lamp groups are remembered by their index in world.lamps, because the list grows later and a
  // reference into it might not last. The index is taken just before the push, so it is the new
  // group's own place.
  Plan(const Json& description, World& w, std::vector<std::string>& p)
      : d(description),
        world(w),
        problems(p),
        rng(description.value("seed", 1u)),
        airportEast(description.at("areas").value("airportEastOf", -640.0f)),
        townWest(description.at("areas").value("townWestOf", 540.0f)),
        net([this](Vec2 q) { return Area(q); }) {
    for (const Json& q : d.at("coast").at("road")) shore.push_back(Point(q));
    for (const citygen::Area& a : kAreas) {
      groups[a.key] = world.lamps.size();
      world.lamps.push_back({a.label, kStreetLight, {}});
    }
    floodlights = world.lamps.size();
    world.lamps.push_back({"Floodlights", kFloodlight, {}});
  }

  // Only x decides. With the default limits, x = -640 is still downtown, anything further west is
  // the airport, and x = 540 is already the town.
  std::string Area(Vec2 p) const {
    if (p.x < airportEast) return kAreas[2].key;
    if (p.x >= townWest) return kAreas[1].key;
    return kAreas[0].key;
  }
  // The key must be one from kAreas: operator[] would quietly give an unknown one index 0. Use the
  // reference at once, since a new group may move the others.
  LampGroup& Lamps(const std::string& area) { return world.lamps[groups[area]]; }
  // The twin lamp posts of an area, a group of their own from the first one on.
  LampGroup& TwinLamps(const std::string& area) {
    // The size passed in is the index the new group will have, so the push must follow directly
    // and only when the entry is fresh.
    auto [it, fresh] = twinGroups.try_emplace(area, world.lamps.size());
    if (fresh) world.lamps.push_back({Lamps(area).name + " twin lamps", kTwinStreetLight, {}});
    return world.lamps[it->second];
  }

  // The coast road's centre line at z.
  float CoastX(float z) const {
    // Past either end of the shore the x of the end point holds. The shore needs at least one
    // point, and its points must run from south to north.
    if (z <= shore.front().y) return shore.front().x;
    for (std::size_t i = 0; i + 1 < shore.size(); ++i)
      if (z <= shore[i + 1].y) {
        // The divisor cannot be zero: a z at or below shore[i].y has already returned. Between
        // (800, 0) and (820, 100), z = 50 gives t = 0.5 and x = 810.
        const float t = (z - shore[i].y) / (shore[i + 1].y - shore[i].y);
        return shore[i].x + (shore[i + 1].x - shore[i].x) * t;
      }
    return shore.back().x;
  }

  void Roads();
  void Blocks();
  void Coast();
  void Airport();
  void Parkour();
  void RunUp(const std::string& area, Vec2 foot, Vec2 dir, const std::string& what);
  void Ground();
  void StreetLamps();
  void Landmarks();
  void Edge();

  // Open tarmac over a rectangle, paved in pieces of a chunk or less.
  void Tarmac(const std::string& area, Footprint f);
  // Floodlight masts round a rectangle, just outside its edges and facing in, on the sides
  // listed ("s", "n", "w", "e"), none within 15 m of `clear`.
  void Floodlights(const std::string& area, Footprint f, const std::string& sides, Vec2 clear);
  // A raised block: kerb all round, a pavement ring, the lot inside it.
  void Block(Footprint b, const MaterialUse& lot);
  void Downtown(Footprint lot, float coreDistance);
  void Park(Footprint lot, bool plaza);
  void Houses(Footprint lot);
};

void Plan::Roads() {
  const Json& dt = d.at("downtown");
  const std::vector<float> lines = Floats(dt, "lines"), town = Floats(d.at("town"), "avenues");
  const std::vector<float> ends = Floats(dt, "boulevardEnds");
  const Json& ring = d.at("ring");
  const float north = ring.value("north", 880.0f), south = ring.value("south", -880.0f);
  const float westX = ring.value("westRoad", -800.0f),
              straight = ring.value("westStraight", 400.0f);
  const float corner =
      ring.value("cornerX", -700.0f);  // where the ring turns towards the west road
  const float access = d.at("parkour").value("access", 690.0f);

  // Avenues along z; the boulevard runs on past the grid to the ring.
  for (float x : lines) {
    std::vector<Vec2> pts;
    // The boulevard is the line at exactly x = 0. Its extra points at -access and access are where
    // the roads to the stunt lots branch off, and its points must stay in order from south to
    // north.
    if (x == 0) pts.push_back({0, ends[0]}), pts.push_back({0, -access});
    for (float z : lines) pts.push_back({x, z});
    if (x == 0) pts.push_back({0, access}), pts.push_back({0, ends[1]});
    net.Road(pts, x == 0 ? kBoulevard : kStreet);
  }
  for (float x : town) {
    std::vector<Vec2> pts;
    for (float z : lines) pts.push_back({x, z});
    net.Road(pts, kStreet);
  }
  // Streets along x, through the town to the coast road; a few on west to the airport road.
  const std::vector<float> west = Floats(ring, "westStreets");
  // Drops the first and last shore points, which only carry the line on past the world, so the
  // shore needs at least two points.
  std::vector<Vec2> coast(shore.begin() + 1, shore.end() - 1);
  for (float z : lines) {
    std::vector<Vec2> pts;
    // Compares exactly, so a west street must be written with the same number as its line in the
    // grid.
    if (std::find(west.begin(), west.end(), z) != west.end()) pts.push_back({westX, z});
    for (float x : lines) pts.push_back({x, z});
    for (float x : town) pts.push_back({x, z});
    pts.push_back({CoastX(z), z});
    // The meeting point goes into the street and into the coast road alike. It lies on the shore
    // line already, so after sorting by z it adds a junction without bending the road.
    coast.push_back({CoastX(z), z});
    net.Road(pts, kStreet);
  }
  // The coast road, with a junction wherever a street meets it.
  std::sort(coast.begin(), coast.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
  net.Road(coast, kCountry);
  // The ring: north and south roads, the airport road on the west with its side roads.
  const Json& ap = d.at("airport");
  const float service = ap.value("serviceRoad", -250.0f), hangars = ap.value("hangarRoad", 200.0f);
  net.Road({{corner, north}, {0, north}, {CoastX(north), north}}, kCountry);
  net.Road({{corner, south}, {0, south}, {CoastX(south), south}}, kCountry);
  // The side roads' z values and the two ends of the straight are merged and sorted, since the
  // road's points must follow one another from south to north. The defaults alone give -400, -250,
  // 200, 400.
  std::vector<float> stops = west;
  stops.insert(stops.end(), {service, hangars, -straight, straight});
  std::sort(stops.begin(), stops.end());
  // By default the road slants from x = -700 at z = -880 to x = -800 at the first stop, and
  // mirrors that in the north.
  std::vector<Vec2> wr{{corner, south}};
  for (float z : stops) wr.push_back({westX, z});
  wr.push_back({corner, north});
  net.Road(wr, kCountry);
  // Parkour lots off the boulevard.
  const Json& pk = d.at("parkour");
  net.Road({{0, access}, {pk.at("north").at(0).get<float>(), access}}, kCountry);
  net.Road({{0, -access}, {pk.at("south").at(2).get<float>(), -access}}, kCountry);

  // The airport: side roads to the taxiway, the taxiway and the runway joined at both ends.
  const float taxi = ap.value("taxiway", -1250.0f), apronRoad = ap.value("apronRoad", -1000.0f);
  const Json& rw = ap.at("runway");
  const float rx = rw.value("x", -1350.0f), rs = rw.value("south", -750.0f),
              rn = rw.value("north", 750.0f);
  const float link = 50;  // the links leave the runway this far from its ends
  net.Road({{westX, service}, {apronRoad, service}, {taxi, service}}, kCountry);
  net.Road({{apronRoad, service}, {apronRoad, ap.at("apron").at(1).get<float>()}}, kCountry);
  net.Road({{westX, hangars}, {taxi, hangars}}, kCountry);
  // The taxiway has a point of its own at every road that meets it: the two links, the service
  // road and the hangar road.
  net.Road({{taxi, rs + link}, {taxi, service}, {taxi, hangars}, {taxi, rn - link}}, kTaxiway);
  net.Road({{taxi, rs + link}, {rx, rs + link}}, kTaxiway);
  net.Road({{taxi, rn - link}, {rx, rn - link}}, kTaxiway);
  // With the default ends at -750 and 750 the links meet the runway at -700 and 700.
  net.Road({{rx, rs}, {rx, rs + link}, {rx, rn - link}, {rx, rn}}, kRunway);

  // Build comes after the last Road call and returns the medians; m.a and m.b are the ends of one.
  for (const auto& m : net.Build(world, problems)) {
    // Palms and twin lamps along the medians, the palms between the lamps.
    const float len = Vec2::Distance(m.a, m.b);
    const Vec2 dir = Unit(m.b - m.a), side = RightOf(dir);
    const std::string area = Area((m.a + m.b) * 0.5f);
    // Lamps stand at 10, 50, 90 m and so on, and stop at least 6 m before the median ends.
    for (float s = 10; s < len - 6; s += kLampMedian) {
      TwinLamp(world, area, m.a + dir * s, side, TwinLamps(area));
    }
    // Steps through 30, 50, 70, 90 and leaves out those where a lamp stands: 50 - 10 is a multiple
    // of 40, while 30 and 70 leave a rest of 20. Palms so end up at 30, 70, 110.
    for (float s = 30; s < len - 6; s += kLampMedian / 2)
      if (std::fmod(s - 10, kLampMedian) > 1)
        Palm(world, area, m.a + dir * s, rng.Range(7, 10), rng);
  }
}

// Tiles start at the rectangle's own corner, not on the chunk grid, and each goes to the chunk
// that holds its middle. A side of 250 m is cut into 100, 100 and 50; the 0.01 keeps rounding from
// adding a sliver. The map gets the rectangle in one piece.
void Plan::Tarmac(const std::string& area, Footprint f) {
  for (float x = f.x0; x < f.x1 - 0.01f; x += 100)
    for (float z = f.z0; z < f.z1 - 0.01f; z += 100) {
      const float x1 = std::min(x + 100, f.x1), z1 = std::min(z + 100, f.z1);
      const Vec3 c = At({(x + x1) / 2, (z + z1) / 2});
      world.grid.Render(area, mat::kAsphalt, c).Flat(Rect(x, z, x1, z1), 0, 6);
      world.grid.Solid(area, c).Flat(Rect(x, z, x1, z1), 0, 1);
    }
  world.map.push_back({layer::kBlocks, Rect(f.x0, f.z0, f.x1, f.z1), kTarmacColour});
}

// in must be a unit vector pointing into the rectangle, as masts are set back against it by kOut
// and turned to face along it. clear keeps the way in open where a road enters.
void Plan::Floodlights(const std::string& area, Footprint f, const std::string& sides, Vec2 clear) {
  constexpr float kSpacing = 85, kOut = 1.5f;
  auto row = [&](Vec2 a, Vec2 b, Vec2 in) {
    const float len = Vec2::Distance(a, b);
    // Counts gaps, not masts, so that both ends get one. A side of 300 m gives round(3.53) = 4
    // gaps of 75 m and 5 masts; a short side still gets 2.
    const int n = std::max(1, static_cast<int>(std::round(len / kSpacing)));
    for (int i = 0; i <= n; ++i) {
      const Vec2 at = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)) - in * kOut;
      if (Vec2::Distance(at, clear) > 15) Mast(world, area, at, in, world.lamps[floodlights]);
    }
  };
  // Corners belong to the south and north rows.
  if (sides.find('s') != std::string::npos) row({f.x0, f.z0}, {f.x1, f.z0}, {0, 1});
  if (sides.find('n') != std::string::npos) row({f.x0, f.z1}, {f.x1, f.z1}, {0, -1});
  // Only "s" is looked at, but the inset applies at both ends, so list "s" and "n" together, as
  // both callers do.
  const float inset = sides.find('s') != std::string::npos ? kSpacing : 0;
  if (sides.find('w') != std::string::npos) row({f.x0, f.z0 + inset}, {f.x0, f.z1 - inset}, {1, 0});
  if (sides.find('e') != std::string::npos)
    row({f.x1, f.z0 + inset}, {f.x1, f.z1 - inset}, {-1, 0});
}

// The block belongs to the area of its centre, so it is never split between two areas. The
// collision shape is one plain prism up to the kerb, while the drawn top is put together from
// pieces.
void Plan::Block(Footprint b, const MaterialUse& lot) {
  const std::string area = Area(b.centre());
  const Vec3 c = At(b.centre());
  const auto outline = Rect(b.x0, b.z0, b.x1, b.z1);
  world.grid.Render(area, mat::kPavement, c).Prism(outline, kGrassY, kKerb, 2, false);
  MeshBuilder& pave = world.grid.Render(area, mat::kPavement, c);
  const float p = kPavement;
  // The south and north strips run the full width and the other two are shorter by p at each end,
  // so the four meet at the corners without overlapping.
  pave.Flat(Rect(b.x0, b.z0, b.x1, b.z0 + p), kKerb, 2);
  pave.Flat(Rect(b.x0, b.z1 - p, b.x1, b.z1), kKerb, 2);
  pave.Flat(Rect(b.x0, b.z0 + p, b.x0 + p, b.z1 - p), kKerb, 2);
  pave.Flat(Rect(b.x1 - p, b.z0 + p, b.x1, b.z1 - p), kKerb, 2);
  // The material's name decides here: only "Grass" gets the wider texture scale and, below, the
  // park colour on the map.
  world.grid.Render(area, lot, c)
      .Flat(Rect(b.x0 + p, b.z0 + p, b.x1 - p, b.z1 - p), kKerb, lot.name == "Grass" ? 4 : 3);
  world.grid.Solid(area, c).Prism(outline, kGrassY, kKerb, 1);
  world.map.push_back({layer::kBlocks, outline, lot.name == "Grass" ? kParkColour : kBlockColour});
}

// Heights fall away from the centre. t is 0 at the origin and 1 from coreRadius on, and it slides
// both limits of the random height.
void Plan::Downtown(Footprint lot, float coreDistance) {
  const Json& dt = d.at("downtown");
  const float t = std::clamp(coreDistance / dt.value("coreRadius", 650.0f), 0.0f, 1.0f);
  const float tallest = dt.value("tallest", 120.0f), lowest = dt.value("lowest", 10.0f);
  // Split the lot into parcels of at most 48 m, each a building with a small gap round it.
  std::vector<Footprint> open{lot}, parcels;
  // Works through a stack of open pieces, cutting the longer side of each until it is 48 m or
  // less. A 100 m side is cut somewhere from 36 to 64 m, and a part still over 48 m is cut again.
  while (!open.empty()) {
    Footprint f = open.back();
    open.pop_back();
    const bool wide = f.width() >= f.depth();
    const float size = wide ? f.width() : f.depth();
    if (size <= 48) {
      parcels.push_back(f);
      continue;
    }
    // Keeping the cut away from the ends means that a cut never leaves a part under 0.36 * 48 = 17
    // m, which is 11 m after the widest gap and still enough for the tower's roof boxes.
    const float cut = (wide ? f.x0 : f.z0) + size * rng.Range(0.36f, 0.64f);
    Footprint a = f, b = f;
    (wide ? a.x1 : a.z1) = cut;
    (wide ? b.x0 : b.z0) = cut;
    open.push_back(a);
    open.push_back(b);
  }
  for (Footprint f : parcels) {
    const float gap = rng.Range(1, 3);
    f = {f.x0 + gap, f.z0 + gap, f.x1 - gap, f.z1 - gap};
    // With the default heights the limits are 21 to 120 m at the centre, 15.5 to 74 m halfway and
    // 10 to 28 m at the edge.
    const float hi = tallest + (28 - tallest) * t, lo = 21 + (lowest - 21) * t;
    const float floors = std::round(rng.Range(lo, hi) / kFloorHeight);
    // Whole floors only, and at least three, so the windows fit the walls exactly.
    const float h = std::max(3.0f, floors) * kFloorHeight;
    // Above 60 m, band 0 is taken outright six times in ten; otherwise the band is drawn evenly
    // from the three. Chance is not drawn for lower towers, so the 60 m limit also affects what
    // the generator gives next.
    const int band = h > 60 && rng.Chance(0.6f) ? 0 : rng.Int(0, 2);
    Tower(world, Area(f.centre()), f, kKerb, h, band, rng.Int(0, kBaysAcross - 1),
          h > 45 && rng.Chance(0.5f), rng);
  }
}

// A plaza gets an even grid of palms with a basin in the middle, a park a loose scatter.
void Plan::Park(Footprint lot, bool plaza) {
  const std::string area = Area(lot.centre());
  const float step = plaza ? 12 : 14;
  for (float x = lot.x0 + step / 2; x < lot.x1 - 2; x += step)
    for (float z = lot.z0 + step / 2; z < lot.z1 - 2; z += step) {
      // Leaves out a palm only if it is more than 8 m from both centre lines, so the ones that
      // remain form a cross.
      if (plaza && std::fabs(x - lot.centre().x) > 8 && std::fabs(z - lot.centre().y) > 8) continue;
      if (!plaza && rng.Chance(0.45f)) continue;
      // With a step of 14 m and at most 4 m of shift each way, neighbouring palms in a park stay
      // at least 6 m apart.
      const Vec2 at{x + (plaza ? 0 : rng.Range(-4, 4)), z + (plaza ? 0 : rng.Range(-4, 4))};
      Palm(world, area, at, rng.Range(7, 11), rng);
    }
  if (plaza) {
    // A fountain basin in the middle.
    const Vec2 c = lot.centre();
    world.grid.Render(area, mat::kConcrete, At(c)).Prism(Disc(c, 5, 12), kKerb, kKerb + 0.6f, 2);
    world.grid.Render(area, mat::kWater, At(c)).Flat(Disc(c, 4.6f, 12), kKerb + 0.5f, 4);
    world.grid.Solid(area, At(c)).Prism(Disc(c, 5, 12), kKerb, kKerb + 0.6f, 1);
  }
}

// dir points from the street into the lot and is 1 or -1.
void Plan::Houses(Footprint lot) {
  const std::string area = Area(lot.centre());
  // Rows along the four streets, front gardens towards them, back gardens in the middle.
  auto row = [&](bool alongX, float from, float to, float front, float dir) {
    float s = from;
    while (true) {
      // The width is drawn before it is known to fit, so a row ends on the first house that is too
      // wide, even if a narrower one would have gone in.
      const float w = rng.Range(9, 13), depth = rng.Range(9, 12);
      if (s + w > to) break;
      // With dir = -1, f1 is less than f0. The min and max below put them in order, because a
      // Footprint's sides must not be swapped.
      const float f0 = front + dir * 1.5f, f1 = f0 + dir * depth;
      Footprint h = alongX ? Footprint{s, std::min(f0, f1), s + w, std::max(f0, f1)}
                           : Footprint{std::min(f0, f1), s, std::max(f0, f1), s + w};
      House(world, area, h, rng.Int(2, 3), rng.Int(0, 3));
      s += w + rng.Range(2.5f, 5);
    }
  };
  row(true, lot.x0 + 1, lot.x1 - 1, lot.z0, 1);
  row(true, lot.x0 + 1, lot.x1 - 1, lot.z1, -1);
  // The side rows start 16 m in. The rows along x reach at most 1.5 + 12 = 13.5 m into the lot, so
  // the corner houses stay 2.5 m apart.
  row(false, lot.z0 + 16, lot.z1 - 16, lot.x0, 1);
  row(false, lot.z0 + 16, lot.z1 - 16, lot.x1, -1);
  for (int i = 0; i < 2; ++i)
    Palm(world, area, {rng.Range(lot.x0 + 20, lot.x1 - 20), rng.Range(lot.z0 + 20, lot.z1 - 20)},
         rng.Range(6, 9), rng);
}

// The kinds of all downtown blocks are drawn first, then the blocks are filled column by column,
// and the town's blocks come last.
void Plan::Blocks() {
  const Json& dt = d.at("downtown");
  const std::vector<float> lines = Floats(dt, "lines");
  std::vector<float> town = Floats(d.at("town"), "avenues");
  // Puts the last downtown line in front of the avenues, so that the town's first row of blocks
  // lies between the two.
  town.insert(town.begin(), lines.back());
  // Half the width of the avenue at x; every street across is a plain street.
  auto halfOf = [](float x) { return (x == 0 ? kBoulevard.width : kStreet.width) / 2; };
  const float street = kStreet.width / 2;
  // Which downtown blocks are parks, plazas and car parks: drawn from the seed.
  const int cols = static_cast<int>(lines.size()) - 1;
  std::vector<int> kinds(static_cast<std::size_t>(cols * cols), 0);
  // A block already taken is drawn again and not counted, so the three counts together must fit in
  // the grid. The defaults need 4 + 2 + 3 = 9 blocks, which takes at least four lines.
  auto place = [&](int count, int kind) {
    for (int n = 0; n < count;) {
      const auto i = static_cast<std::size_t>(rng.Int(0, cols * cols - 1));
      if (kinds[i] == 0) kinds[i] = kind, ++n;
    }
  };
  place(dt.value("parks", 4), 1);
  place(dt.value("plazas", 2), 2);
  place(dt.value("parking", 3), 3);
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < cols; ++j) {
      const float x0 = lines[static_cast<std::size_t>(i)],
                  x1 = lines[static_cast<std::size_t>(i) + 1];
      const float z0 = lines[static_cast<std::size_t>(j)],
                  z1 = lines[static_cast<std::size_t>(j) + 1];
      // The sides on the boulevard stand back 10 m from its centre line, the others 4.5 m.
      const Footprint b{x0 + halfOf(x0), z0 + street, x1 - halfOf(x1), z1 - street};
      const Footprint lot{b.x0 + kPavement, b.z0 + kPavement, b.x1 - kPavement, b.z1 - kPavement};
      const int kind = kinds[static_cast<std::size_t>(i * cols + j)];
      Block(b, kind == 1 ? mat::kGrass : kind == 3 ? mat::kAsphalt : mat::kPavement);
      // Kind 3, a car park, stays empty: it gets its asphalt in Block and nothing more. The
      // distance is measured from the origin, where the towers are tallest.
      if (kind == 0) Downtown(lot, b.centre().Length());
      if (kind == 1 || kind == 2) Park(lot, kind == 2);
    }
  for (std::size_t i = 0; i + 1 < town.size(); ++i)
    for (std::size_t j = 0; j + 1 < lines.size(); ++j) {
      const Footprint b{town[i] + halfOf(town[i]), lines[j] + street, town[i + 1] - street,
                        lines[j + 1] - street};
      Block(b, mat::kGrass);
      Houses({b.x0 + kPavement, b.z0 + kPavement, b.x1 - kPavement, b.z1 - kPavement});
    }
}

// Works its way north along the shore in short pieces, each a set of strips side by side:
// promenade, beach and a slope into the water, or a solid quay within the harbour.
void Plan::Coast() {
  const Json& c = d.at("coast");
  const float prom = c.value("promenade", 5.0f), beach = c.value("beach", 30.0f);
  const float slope = c.value("slope", 20.0f), water = c.value("water", -0.7f);
  const Json& h = c.at("harbour");
  const float hs = h.value("south", 120.0f), hn = h.value("north", 440.0f),
              quay = h.value("quay", 990.0f);
  const float road = kCountry.width / 2;
  // Pieces of at most 50 m along z, broken at the shore's bends and the harbour's ends.
  std::vector<float> zs;
  // The bends and the harbour's ends all become breaks. A piece is therefore straight and lies
  // either wholly inside the harbour or wholly outside, which the test for the quay relies on.
  for (Vec2 p : shore) zs.push_back(p.y);
  zs.push_back(hs);
  zs.push_back(hn);
  std::sort(zs.begin(), zs.end());
  const std::string area = kAreas[1].key;
  for (std::size_t i = 0; i + 1 < zs.size(); ++i) {
    // A stretch of 120 m gives ceil(2.4) = 3 pieces of 40 m.
    const int n = std::max(1, static_cast<int>(std::ceil((zs[i + 1] - zs[i]) / 50)));
    for (int k = 0; k < n; ++k) {
      const float z0 = zs[i] + (zs[i + 1] - zs[i]) * static_cast<float>(k) / static_cast<float>(n);
      const float z1 =
          zs[i] + (zs[i + 1] - zs[i]) * static_cast<float>(k + 1) / static_cast<float>(n);
      const float x0 = CoastX(z0), x1 = CoastX(z1);
      // from and to are distances east of the road's centre line. Both ends take their own coast
      // x, so neighbouring pieces share their edges with no gap.
      auto strip = [&](float from, float to) {
        return std::vector<Vec2>{{x0 + from, z0}, {x0 + to, z0}, {x1 + to, z1}, {x1 + from, z1}};
      };
      // Everything in the piece is filed under this one point, a little out on the beach side, so
      // its strips share a chunk.
      const Vec3 mid = At({(x0 + x1) / 2 + road + 20, (z0 + z1) / 2});
      MeshBuilder& solid = world.grid.Solid(area, mid);
      if (z0 >= hs && z1 <= hn) {
        const std::vector<Vec2> q{{x0 + road, z0}, {quay, z0}, {quay, z1}, {x1 + road, z1}};
        world.grid.Render(area, mat::kConcrete, mid).Prism(q, -3, 0, 4);
        solid.Prism(q, -3, 0, 1);
        world.map.push_back({layer::kBlocks, q, kTarmacColour});
        continue;
      }
      const auto walk = strip(road, road + prom);
      world.grid.Render(area, mat::kPavement, mid).Prism(walk, kGrassY, kKerb, 2);
      solid.Prism(walk, kGrassY, kKerb, 1);
      // Palms keep to the stretch between the default ring roads at z = -880 and 880.
      if (z1 > -880 && z0 < 880)
        Palm(world, area, {(x0 + x1) / 2 + road + prom - 1.2f, (z0 + z1) / 2}, rng.Range(7, 10),
             rng);
      const auto sand = strip(road + prom, road + prom + beach);
      world.grid.Render(area, mat::kSand, mid).Flat(sand, kGrassY, 5);
      solid.Flat(sand, kGrassY, 1);
      // By default the slope starts 40 m from the centre line and falls 1.55 m over 20 m, to -1.6
      // m. The 1.55 stands in the normal below as well, so change both together.
      const float s0 = road + prom + beach, s1 = s0 + slope, deep = kGrassY - 1.55f;
      const Vec3 a{x0 + s0, kGrassY, z0}, b{x0 + s1, deep, z0}, cc{x1 + s1, deep, z1},
          dd{x1 + s0, kGrassY, z1};
      const Vec3 n = Vec3{1.55f, slope, 0}.Normalized();
      for (MeshBuilder* m : {&world.grid.Render(area, mat::kSand, mid), &solid})
        m->Quad(a, b, cc, dd, n, {a.x / 5, a.z / 5}, {b.x / 5, b.z / 5}, {cc.x / 5, cc.z / 5},
                {dd.x / 5, dd.z / 5});
      // The water at -0.7 m meets the slope 0.65 / 1.55 * 20 = 8.4 m down, so on the map the sand
      // ends at 0.4 of the slope, 8 m.
      world.map.push_back({layer::kGround, strip(road, s0 + slope * 0.4f), kSandColour});
    }
  }
  // A row of palms on the green between the town's last avenue and the coast road.
  const std::vector<float> streets = Floats(d.at("downtown"), "lines");
  const float edge = Floats(d.at("town"), "avenues").back() + kStreet.width / 2;
  for (float z = streets.front() + 15; z < streets.back() - 10; z += 30) {
    bool nearStreet = false;
    for (float s : streets) nearStreet = nearStreet || std::fabs(z - s) < 12;
    // The width of the green from the avenue's kerb to the coast road's; the palm stands in its
    // middle, and a strip of 10 m or less gets none.
    const float free = CoastX(z) - road - edge;
    if (!nearStreet && free > 10) Palm(world, area, {edge + free / 2, z}, rng.Range(7, 10), rng);
  }
  // The piers, cargo on the quay, two cranes and boats in the basin.
  const float pierEnd = h.value("pierEnd", 1080.0f);
  for (const Json& p : h.at("piers")) {
    // Starts 1 m inside the quay, so no gap can open between the two.
    const auto q = Rect(quay - 1, p.at(0).get<float>(), pierEnd, p.at(1).get<float>());
    const Vec3 mid = At({(quay + pierEnd) / 2, (p.at(0).get<float>() + p.at(1).get<float>()) / 2});
    world.grid.Render(area, mat::kConcrete, mid).Prism(q, -3, 0, 4);
    world.grid.Solid(area, mid).Prism(q, -3, 0, 1);
    world.map.push_back({layer::kBlocks, q, kTarmacColour});
  }
  // The two stacks stand near the two ends of the harbour, each with 12 piles, 3.2 m apart across
  // and 13 m along, and 1 to 3 containers high.
  for (int stack = 0; stack < 2; ++stack) {
    const float z = stack == 0 ? hs + 20 : hn - 45;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 4; ++col) {
        const int high = rng.Int(1, 3);
        for (int lvl = 0; lvl < high; ++lvl)
          Container(world, area,
                    {quay - 60 + static_cast<float>(col) * 3.2f, z + static_cast<float>(r) * 13}, 0,
                    rng.Int(0, 3), static_cast<float>(lvl) * 2.6f);
      }
  }
  // Cranes stand at hs + 90 and hs + 200. The quay lamps further down leave 14 m free on either
  // side of the same two places, so move them together.
  for (int k = 0; k < 2; ++k) {
    const float z = hs + 90 + static_cast<float>(k) * 110;
    MeshBuilder& m = world.grid.Render(area, mat::kCargo, At({quay - 8, z}));
    MeshBuilder& s = world.grid.Solid(area, At({quay - 8, z}));
    // The builder may already hold containers, so the count marks where the crane's own vertices
    // begin.
    const auto first = m.mesh.uv0.size();
    for (float lx : {quay - 18, quay - 3})
      for (float lz : {z - 8, z + 8}) {
        m.Block({lx - 0.6f, 0, lz - 0.6f}, {lx + 0.6f, 28, lz + 0.6f}, 1);
        s.Block({lx - 0.6f, 0, lz - 0.6f}, {lx + 0.6f, 28, lz + 0.6f}, 1);
      }
    m.Block({quay - 19, 28, z - 9}, {quay + 30, 31, z + 9}, 1);
    // Squeezes the crane's v into 0.8 to 0.95 of the picture by keeping only its fraction: 3.5
    // becomes 0.8 + 0.15 * 0.5 = 0.875. Without the mark in first, the cargo would be repainted
    // too.
    for (auto i = first; i < m.mesh.uv0.size(); ++i)
      m.mesh.uv0[i] = {m.mesh.uv0[i].x,
                       0.8f + 0.15f * (m.mesh.uv0[i].y - std::floor(m.mesh.uv0[i].y))};
  }
  for (int b = 0; b < 3; ++b) {
    const Vec3 at{quay + 25 + static_cast<float>(b) * 20, water + 0.4f,
                  270 + static_cast<float>(b % 2) * 12};
    world.grid.Render(area, mat::kConcrete, at)
        .TurnedBox(at, {4, 1.6f, 13}, 80 + static_cast<float>(b) * 15);
  }
  // The sea, out to the horizon.
  for (float x = 900; x < 1700; x += 200)
    for (float z = -1300; z < 1300; z += 200) {
      // The sea is drawn but never solid. It starts at a fixed x = 900 and passes beneath the
      // beach, which hides it wherever the sand is higher than the water.
      world.grid.Render(area, mat::kWater, At({x + 100, z + 100}))
          .Ground(x, z, x + 200, z + 200, water, 8);
      world.map.push_back({layer::kGround, Rect(x, z, x + 200, z + 200), kWaterColour});
    }
  // A lighthouse at the end of the last pier; its lantern glows and lights up at night.
  {
    // Takes the last pier as the description lists them, whichever way they lie.
    const Json& last = h.at("piers").back();
    const Vec2 at{pierEnd - 8, (last.at(0).get<float>() + last.at(1).get<float>()) / 2};
    const Vec3 base = At(at);
    world.grid.Render(area, mat::kConcrete, base).Pole(base, 3, 16, 10, {0.5f, 0.5f});
    MeshBuilder& band = world.grid.Render(area, mat::kCargo, base);
    band.Pole(base + Vec3{0, 16, 0}, 3.1f, 2.5f, 10, {0.5f, 0.1f});
    MeshBuilder& lantern = world.grid.Render(area, mat::kBuilding, base);
    const auto first = lantern.mesh.uv0.size();
    lantern.Block(base + Vec3{-1.8f, 18.5f, -1.8f}, base + Vec3{1.8f, 21.5f, 1.8f}, 1);
    // Puts the lantern's corners all on one lit point of the building picture. Only vertices added
    // after first are touched, as the builder may be shared with houses.
    for (auto i = first; i < lantern.mesh.uv0.size(); ++i) lantern.mesh.uv0[i] = {kLitU, kLitV};
    world.grid.Render(area, mat::kRoof, base)
        .Block(base + Vec3{-2.2f, 21.5f, -2.2f}, base + Vec3{2.2f, 22.3f, 2.2f}, 2);
    world.grid.Render(area, mat::kRoof, base).Flat(Disc(at, 3.1f, 10), 18.5f, 2);
    world.grid.Solid(area, base).Block(base - Vec3{3, 0, 3}, base + Vec3{3, 18.5f, 3}, 1);
    // The light hangs at 20 m, the middle of the lantern, which reaches from 18.5 to 21.5 m.
    Lamps(area).stands.push_back({"", "", base + Vec3{0, 20, 0}, 0});
  }
  // Lamps along the quay's edge, clear of the cranes, and down each pier.
  for (float z = hs + 10; z < hn - 5; z += 40)
    if (std::fabs(z - (hs + 90)) > 14 && std::fabs(z - (hs + 200)) > 14)
      Lamp(world, area, {quay - 2, z}, {-1, 0}, Lamps(area));
  for (const Json& p : h.at("piers"))
    for (float x = quay + 15; x < pierEnd - 15; x += 35)
      Lamp(world, area, {x, p.at(1).get<float>() - 1.5f}, {0, -1}, Lamps(area));
  // Harbour parkour: kickers on the quay.
  Ramp(world, area, {quay - 40, hs + 70}, {1, 0}, 10, 6, 1.6f);
  Ramp(world, area, {quay - 40, hn - 80}, {1, 0}, 8, 6, 1.0f);
}

// Sets the terminal and tower by the description, the parked airliners partly by fixed numbers,
// and everything under the airport's own area even if a piece lies further east.
void Plan::Airport() {
  const Json& ap = d.at("airport");
  const std::string area = kAreas[2].key;
  const Json& a = ap.at("apron");
  const Footprint apron{a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>(),
                        a.at(3).get<float>()};
  Tarmac(area, apron);
  // Floodlights round the apron but on the taxiway's side.
  Floodlights(area, apron, "sne", {ap.value("apronRoad", -1000.0f), apron.z0});
  const Json& t = ap.at("terminal");
  const Footprint term{t.at(0).get<float>(), t.at(1).get<float>(), t.at(2).get<float>(),
                       t.at(3).get<float>()};
  GlassBox(world, area, term, 0, 14);
  // The forecourt between the terminal and the airport road, palms along it.
  const float road = d.at("ring").value("westRoad", -800.0f) - kCountry.width / 2;
  // Stops 0.5 m short of the road's edge: with the default west road that is -800 - 5 - 0.5 =
  // -805.5.
  Tarmac(area, {term.x1, term.z0, road - 0.5f, term.z1});
  for (float z = term.z0 + 10; z < term.z1 - 5; z += 28)
    Palm(world, area, {term.x1 + 3, z}, rng.Range(7, 9), rng);
  // Airliners parked along the terminal, clear of the apron's open middle.
  for (float z : {-95.0f, 5.0f, 105.0f}) Airliner(world, area, {apron.x1 - 30, z}, 270);
  // The control tower.
  const Vec2 tw{term.x0 + 10, term.z1 + 40};
  world.grid.Render(area, mat::kConcrete, At(tw))
      .Block({tw.x - 4, 0, tw.y - 4}, {tw.x + 4, 34, tw.y + 4}, 4);
  world.grid.Solid(area, At(tw)).Block({tw.x - 4, 0, tw.y - 4}, {tw.x + 4, 34, tw.y + 4}, 1);
  // The cab is 12 m wide on a shaft of 8 m, so it overhangs by 2 m each way. Its roof is at 34 + 5
  // = 39 m, where the radar is set; change these together.
  GlassBox(world, area, {tw.x - 6, tw.y - 6, tw.x + 6, tw.y + 6}, 34, 5);
  // The radar on the cab's roof: a mast and a reflector a little ahead of it, turning.
  MeshBuilder radar;
  // Modelled about the origin, not in the city's coordinates, because the mover places it and
  // turns it about its mast.
  radar.Pole({0, 0, 0}, 0.2f, 2.4f, 8, {0.5f, 0.5f});
  radar.TurnedBox({0, 2.8f, 0.35f}, {5.5f, 0.9f, 0.2f}, 0);
  radar.TurnedBox({0, 2.8f, -0.25f}, {0.6f, 0.5f, 1}, 0);
  world.meshes[kRadarMesh] = radar.mesh;
  world.movers.push_back({area,
                          "Radar",
                          At(tw, 39),
                          0,
                          kRadarMesh,
                          "City/Materials/" + mat::kMetal.name,
                          {{"type", "RotateScript"}, {"speed", 60}}});
  // Hangars north of the apron, doors towards the hangar road, tarmac in front.
  const float hangarRoad = ap.value("hangarRoad", 200.0f);
  const Json& hd = ap.at("hangarDepth");
  for (const Json& hx : ap.at("hangars")) {
    const Footprint f{hx.at(0).get<float>(), hd.at(0).get<float>(), hx.at(1).get<float>(),
                      hd.at(1).get<float>()};
    // The doors look south, towards the hangar road, and the tarmac below fills the space from the
    // road's edge to the hangar's front.
    Hangar(world, area, f, 24, false);
    Tarmac(area, {f.x0, hangarRoad + kCountry.width / 2 + 0.5f, f.x1, f.z0});
  }
}

// Arrows on the tarmac before a ramp's foot, scrolling towards it.
void Plan::RunUp(const std::string& area, Vec2 foot, Vec2 dir, const std::string& what) {
  constexpr float kLength = 8, kGap = 2;  // the arrows' strip, and its gap to the ramp
  // The strip's middle is 2 + 4 = 6 m before the foot, so the arrows cover the ground from 10 m to
  // 2 m before the ramp.
  const Vec2 at = foot - dir * (kGap + kLength / 2);
  // The strip's arrows run towards its local -x.
  const float yaw = YawOf(dir) + 90;
  // Lies 0.06 m above the tarmac, which keeps the two surfaces from flickering, and has no
  // collision shape here.
  world.movers.push_back({area,
                          "RunUp " + what,
                          At(at, 0.06f),
                          yaw,
                          kRunUpArrowsMesh,
                          kRunUpArrowsMaterial,
                          {{"type", "VX_ScrollingArrow"}, {"scrollSpeed", 0.8}}});
}

// Both lots get the same set of ramps, placed from the lot's south-west corner o; only the table
// top, the big launch and a row of containers differ.
void Plan::Parkour() {
  const std::string area = kAreas[0].key;
  for (const char* key : {"north", "south"}) {
    const Json& r = d.at("parkour").at(key);
    const Footprint f{r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(),
                      r.at(3).get<float>()};
    const bool north = key[0] == 'n';
    Tarmac(area, f);
    const float access = d.at("parkour").value("access", 690.0f);
    // The access road enters the north lot from the west and the south lot from the east, so the
    // masts there make way.
    Floodlights(area, f, "snwe", north ? Vec2{f.x0, access} : Vec2{f.x1, -access});
    const Vec2 o{f.x0, f.z0};
    // A gap jump: a launch ramp and a landing ramp facing it.
    Ramp(world, area, o + Vec2{60, 40}, {0, 1}, 14, 8, 2.4f);
    RunUp(area, o + Vec2{60, 40}, {0, 1}, key + std::string(" gap jump"));
    // The launch ramp ends at 40 + 14 = 54 m and the landing ramp begins at 124 - 16 = 108 m,
    // which leaves a gap of 54 m.
    Ramp(world, area, o + Vec2{60, 124}, {0, -1}, 16, 10, 2.4f);
    // A table top: ramps up all four sides of a block.
    const Vec2 tt = o + Vec2{170, north ? 90.0f : 170.0f};
    Barrier(world, area, tt, {12, 12}, 2, 0);
    // The feet are 16 m from the block's middle and the ramps 10 m long, so they end at 6 m, right
    // at the faces of the 12 m block and at its height of 2 m.
    for (Vec2 dir : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
      Ramp(world, area, tt - dir * 16, dir, 10, 8, 2);
    // A row of kickers and a slalom of barriers.
    for (int k = 0; k < 4; ++k)
      Ramp(world, area, o + Vec2{250, 30 + static_cast<float>(k) * 40}, {0, 1}, 6, 5,
           0.9f + 0.3f * static_cast<float>(k));
    // Barriers stand every 10 m, shifted 8 m to the side by turns.
    for (int k = 0; k < 8; ++k)
      Barrier(world, area,
              o + Vec2{110 + static_cast<float>(k % 2) * 8, 170 + static_cast<float>(k) * 10},
              {3, 1}, 1, 0);
    // A big launch towards the open middle.
    const Vec2 launch = o + Vec2{f.width() - 20, north ? 200.0f : 60.0f};
    // The foot is 20 m from the east edge, which leaves room behind it for the arrows, reaching 10
    // m back.
    Ramp(world, area, launch, {-1, 0}, 24, 10, 5);
    RunUp(area, launch, {-1, 0}, key + std::string(" launch"));
    if (!north)
      for (int k = 0; k < 5; ++k)
        Container(world, area, o + Vec2{300, 150 + static_cast<float>(k) * 14}, 90, k % 4, 0);
  }
}

// Lays grass in squares of one chunk each, cut off at the coast road, and sets the world's limits
// for the map.
void Plan::Ground() {
  const Json& w = d.at("world");
  const float west = w.value("west", -1550.0f), south = w.value("south", -950.0f);
  const float north = w.value("north", 950.0f), margin = w.value("margin", 300.0f);
  const float size = world.grid.size();
  // Starting on a multiple of the chunk size makes each square match one chunk, with its middle
  // safely inside it.
  for (float x = std::floor((west - margin) / size) * size; x < 1000; x += size)
    for (float z = std::floor((south - margin) / size) * size; z < north + margin; z += size) {
      // Land runs east to the coast road's centre line; the beach and the sea lie beyond.
      std::vector<float> zs{z, z + size};
      // Splits the square at each bend of the shore, because CoastX is straight only between bends
      // and a single quad would cut the corner.
      for (Vec2 p : shore)
        if (p.y > z && p.y < z + size) zs.push_back(p.y);
      std::sort(zs.begin(), zs.end());
      const Vec2 c{x + size / 2, z + size / 2};
      const bool inside = c.x > west && c.y > south && c.y < north;
      const std::string area = Area(c);
      for (std::size_t i = 0; i + 1 < zs.size(); ++i) {
        // The east side follows the coast or the square's own edge, whichever comes first; a
        // square wholly out at sea gives nothing.
        const float e0 = std::min(x + size, CoastX(zs[i])),
                    e1 = std::min(x + size, CoastX(zs[i + 1]));
        if (e0 <= x + 0.01f || e1 <= x + 0.01f) continue;
        const std::vector<Vec2> q{{x, zs[i]}, {e0, zs[i]}, {e1, zs[i + 1]}, {x, zs[i + 1]}};
        world.grid.Render(area, mat::kGrass, At(c)).Flat(q, kGrassY, 4);
        // Ground in the margin beyond the world is only there to be seen, so it gets no collision.
        if (inside) world.grid.Solid(area, At(c)).Flat(q, kGrassY, 1);
      }
    }
  world.min = {west - 10, south - 10};
  world.max = {CoastX(0) + 200, north + 10};
  world.map.insert(
      world.map.begin(),
      {layer::kGround, Rect(world.min.x, world.min.y, world.max.x, world.max.y), kGroundColour});
}

// Sets lamps along the right-hand kerbs only, so a road is lit from one side.
void Plan::StreetLamps() {
  for (const auto& k : net.kerbs()) {
    // Kinds are told apart by the address of the constants above, so a copy of a RoadKind would
    // get no lamps. The boulevard gets none here because Roads has set twin lamps on its median.
    const float spacing = k.kind == &kStreet ? kLampStreet : k.kind == &kCountry ? kLampCountry : 0;
    if (spacing == 0 || !k.right) continue;
    const float len = Vec2::Distance(k.a, k.b);
    if (len < 16) continue;
    const Vec2 dir = Unit(k.b - k.a);
    const float off = k.kind == &kStreet ? 0.7f : 1.5f;
    // Keeps 6 m free at both ends and evens out the spacing. A street kerb of 112 m gives 2 gaps
    // and lamps at 6, 56 and 106 m. When only one gap comes out, a single lamp stands in the
    // middle: 31 m on a kerb of 62 m.
    const int n = std::max(1, static_cast<int>(std::round((len - 12) / spacing)));
    for (int i = 0; i <= n; ++i) {
      if (n == 1 && i == 1) break;
      const float s =
          n == 1 ? len / 2 : 6 + (len - 12) * static_cast<float>(i) / static_cast<float>(n);
      // outward points away from the road, so the post stands behind the kerb, and the lamp is
      // turned the other way to face the road.
      const Vec2 at = k.a + dir * s + k.outward * off;
      Lamp(world, Area(at), at, k.outward * -1.0f, Lamps(Area(at)));
    }
  }
}

void Plan::Landmarks() {
  const Json& ap = d.at("airport");
  const Json& a = ap.at("apron");
  const float south = d.at("downtown").at("boulevardEnds").at(0).get<float>();
  const Json& pk = d.at("parkour");
  // Places each point 0.05 m above the ground, not on it. yaw is in degrees: 0 faces north, 90
  // east and 270 west.
  auto mark = [&](const char* name, Vec2 p, float yaw, const char* id = "") {
    world.landmarks.push_back({name, id, At(p, kRest), yaw});
  };
  // On the boulevard's inner northbound lane, a little north of the junction at the origin.
  mark("Spawn", {kBoulevard.median / 2 + kBoulevard.laneWidth / 2, 30}, 0, "SpawnPoint");
  mark("Apron",
       {(a.at(0).get<float>() + a.at(2).get<float>()) / 2,
        (a.at(1).get<float>() + a.at(3).get<float>()) / 2},
       90);
  // The south end of the boulevard's straight, facing north along it.
  mark("Boulevard", {kBoulevard.median / 2 + kBoulevard.laneWidth / 2, south + 16}, 0);
  mark("PalmSpringCity", {kBoulevard.median / 2 + kBoulevard.laneWidth / 2, -150}, 0);
  // The 720 is a fixed number, not read from the description, so it has to be changed by hand if
  // the avenue there moves.
  mark("SeaPearlTown", {720 + kStreet.laneWidth / 2, 60}, 0);
  mark("Harbour", {d.at("coast").at("harbour").value("quay", 990.0f) - 30, 300}, 90);
  mark("Airport", {d.at("ring").value("westRoad", -800.0f) + kCountry.laneWidth / 2, -60}, 0);
  const Json& rw = ap.at("runway");
  // By default x = -1350 + 6 = -1344 and z = -680, which is 20 m past the southern link to the
  // taxiway.
  mark("Runway", {rw.value("x", -1350.0f) + kRunway.laneWidth / 2, rw.value("south", -750.0f) + 70},
       0);
  mark("ParkourPark",
       {(pk.at("north").at(0).get<float>() + pk.at("north").at(2).get<float>()) / 2,
        pk.at("north").at(3).get<float>() - 30},
       90);
  mark("StuntLot",
       {(pk.at("south").at(0).get<float>() + pk.at("south").at(2).get<float>()) / 2,
        pk.at("south").at(1).get<float>() + 30},
       270);
}

// Walks round the world clockwise: up the west side, along the north, down the shore and to the
// south. The first point is not repeated at the end.
void Plan::Edge() {
  const Json& w = d.at("world");
  const float west = w.value("west", -1550.0f), south = w.value("south", -950.0f);
  const float north = w.value("north", 950.0f);
  const Json& h = d.at("coast").at("harbour");
  // By default 5 + 5 + 30 + 8 = 48 m from the coast road's centre line, close to the waterline on
  // the slope.
  const float off = kCountry.width / 2 + d.at("coast").value("promenade", 5.0f) +
                    d.at("coast").value("beach", 30.0f) + 8;
  const float quay = h.value("quay", 990.0f), pierEnd = h.value("pierEnd", 1080.0f);
  const float hs = h.value("south", 120.0f), hn = h.value("north", 440.0f);
  auto& e = world.edge;
  e = {{west, south}, {west, north}, {CoastX(north) + off, north}};
  // Down the waterline, out round the quay and its piers.
  std::vector<Vec2> bends;
  // Goes through the shore backwards, since the border runs from north to south here. Bends within
  // the harbour are left out because the quay takes the shore's place.
  for (auto it = shore.rbegin(); it != shore.rend(); ++it)
    if (it->y < north && it->y > south && (it->y > hn || it->y < hs))
      bends.push_back({it->x + off, it->y});
  for (Vec2 b : bends) {
    // Puts the harbour in before the first bend south of it. That happens once only, as the last
    // point is then at hs and no longer above it. It needs at least one bend between the south
    // edge and hs.
    if (b.y < hs && e.back().y > hs) {
      e.push_back({CoastX(hn) + off, hn});
      e.push_back({quay, hn});
      std::vector<std::pair<float, float>> piers;
      for (const Json& p : h.at("piers"))
        piers.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
      // Sorts from north to south to match the walk; within a pair the first z must be the smaller
      // one.
      std::sort(piers.rbegin(), piers.rend());
      for (auto [p0, p1] : piers) {
        // Out along the pier's north side, across its end and back along the south side to the
        // quay.
        e.push_back({quay, p1});
        e.push_back({pierEnd, p1});
        e.push_back({pierEnd, p0});
        e.push_back({quay, p0});
      }
      e.push_back({quay, hs});
      e.push_back({CoastX(hs) + off, hs});
    }
    e.push_back(b);
  }
  e.push_back({CoastX(south) + off, south});
}

}  // namespace

// Keep the order of the calls: Roads must come before StreetLamps, which reads the kerbs, and
// moving any step that draws random numbers gives a different city for the same seed.
void BuildCity(const Json& description, World& world, std::vector<std::string>& problems) {
  Plan plan(description, world, problems);
  plan.Ground();
  plan.Roads();
  plan.Blocks();
  plan.Coast();
  plan.Airport();
  plan.Parkour();
  plan.StreetLamps();
  plan.Landmarks();
  plan.Edge();
}

}  // namespace citygen
