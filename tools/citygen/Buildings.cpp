/*
 * Turns a rectangle on the map into a building in up to three forms: meshes to be drawn, kept
 * apart by material, a simpler collision shape, and an outline for the map. The functions keep no
 * state; their output goes into the World passed in, and a building's meshes are filed under its
 * footprint's centre, so it stays whole in one chunk. Towers and glass boxes get their walls from
 * FacadeBox, which runs the windows round the four sides without a break, while houses and hangars
 * set out their walls and sloping roofs corner by corner.
 */
#include "tools/citygen/Buildings.h"

#include <algorithm>
#include <cmath>

#include "tools/citygen/Materials.h"
#include "tools/citygen/Shapes2D.h"

namespace citygen {
namespace {

// Rows of floors in the whole facade picture; a row's number divided by this gives its v.
constexpr float kTextureFloors = kBands * kFloorsPerBand;
const std::array<std::uint8_t, 4> kBuildingColour{112, 114, 122, 255};
const std::array<std::uint8_t, 4> kHouseColour{150, 118, 104, 255};

// Map points carry the world's z in their y, so p.y lands in z here.
Vec3 At(Vec2 p, float y) { return {p.x, y, p.y}; }

std::vector<Vec2> Outline(Footprint f) { return Rect(f.x0, f.z0, f.x1, f.z1); }

// One wall of the facade picture from a to b, floors of kFloorHeight from y0 to y1. The
// lowest floor shows the lobby row when `lobby` is set; upper floors repeat the band's other
// rows. `u` is where the wall starts across the picture, in bays, and moves on along it.
void FacadeWall(MeshBuilder& m, Vec2 a, Vec2 b, Vec3 n, float y0, float y1, int band, float& u,
                bool lobby) {
  // u1 can pass 1, so the picture has to repeat sideways. u is a reference and moves on by the
  // wall's length in bays, which lets the next wall carry on where this one ends.
  const float len = Vec2::Distance(a, b);
  const float u0 = u / kBaysAcross, u1 = (u + len / kBayWidth) / kBaysAcross;
  u += len / kBayWidth;
  float y = y0;
  int floor = 0;
  // The millimetre of slack keeps rounding in y from adding a sliver of wall at the top.
  while (y < y1 - 1e-3f) {
    // With a lobby the first quad starts at row 0 and may take the whole band; later quads start
    // at row 1. For a band of 8 rows, floor is 8 after the first quad and 1 + (8 - 1) % 7 gives 1.
    const int row = lobby && floor == 0 ? 0 : 1 + (floor - (lobby ? 1 : 0)) % (kFloorsPerBand - 1);
    // A quad ends at the band's last row at the latest, because further up the picture the next
    // band's windows begin.
    const int run = kFloorsPerBand - row;
    const float h = std::min(static_cast<float>(run) * kFloorHeight, y1 - y);
    const float v0 = (static_cast<float>(band * kFloorsPerBand + row)) / kTextureFloors;
    // The top quad is cut to the height that is left, and v1 shrinks with it, so the windows keep
    // their size.
    const float v1 = v0 + h / kFloorHeight / kTextureFloors;
    m.Quad(At(a, y), At(b, y), At(b, y + h), At(a, y + h), n, {u0, v0}, {u1, v0}, {u1, v1},
           {u0, v1});
    y += h;
    floor += run;
  }
}

// Takes u by value, so the caller's start bay is unchanged afterwards. Each wall must start at the
// corner where the last one ended, or the windows would jump at the corners.
void FacadeBox(MeshBuilder& m, Footprint f, float y0, float y1, int band, float u, bool lobby) {
  const Vec2 c00{f.x0, f.z0}, c10{f.x1, f.z0}, c11{f.x1, f.z1}, c01{f.x0, f.z1};
  FacadeWall(m, c00, c10, {0, 0, -1}, y0, y1, band, u, lobby);
  FacadeWall(m, c10, c11, {1, 0, 0}, y0, y1, band, u, lobby);
  FacadeWall(m, c11, c01, {0, 0, 1}, y0, y1, band, u, lobby);
  FacadeWall(m, c01, c00, {-1, 0, 0}, y0, y1, band, u, lobby);
}

}  // namespace

void Tower(World& world, const std::string& area, Footprint f, float base, float height, int band,
           int bay, bool crown, Rng& rng) {
  const Vec3 c = At(f.centre(), base);
  // These references stay good while further builders are fetched, because the grid keeps chunks
  // and builders in std::map, whose entries do not move.
  MeshBuilder& walls = world.grid.Render(area, mat::kBuilding, c);
  MeshBuilder& roof = world.grid.Render(area, mat::kRoof, c);
  MeshBuilder& metal = world.grid.Render(area, mat::kMetal, c);
  float u = static_cast<float>(bay);
  float top = base + height;
  if (crown && f.width() > 14 && f.depth() > 14) {
    // The step falls on a whole floor: a tower of 10 floors steps in after round(7.8) = 8.
    const float step = base + std::round(height * 0.78f / kFloorHeight) * kFloorHeight;
    FacadeBox(walls, f, base, step, band, u, true);
    roof.Flat(Outline(f), step, 4);
    Footprint upper{f.x0 + 3, f.z0 + 3, f.x1 - 3, f.z1 - 3};
    float uu = u + 1;
    FacadeBox(walls, upper, step, top, band, uu, false);
    roof.Flat(Outline(upper), top, 4);
    // The roof boxes are placed inside f, so it has to become the smaller top. The 14 m limit
    // above leaves them more than 8 m each way.
    f = upper;
  } else {
    FacadeBox(walls, f, base, top, band, u, true);
    roof.Flat(Outline(f), top, 4);
  }
  // Plant on the roof: a few boxes, never over the edge.
  const int boxes = rng.Int(1, 3);
  for (int i = 0; i < boxes; ++i) {
    // A third of the side must reach 2 m for the limits to be in order, so f needs at least 6 m
    // each way. A box 4 m wide has its middle 3 m or more from the edge, which leaves 1 m clear.
    const float w = rng.Range(2, std::min(6.0f, f.width() / 3)),
                d = rng.Range(2, std::min(6.0f, f.depth() / 3));
    const float x = rng.Range(f.x0 + 1 + w / 2, f.x1 - 1 - w / 2);
    const float z = rng.Range(f.z0 + 1 + d / 2, f.z1 - 1 - d / 2);
    const float h = rng.Range(1.5f, 4);
    metal.Block({x - w / 2, top, z - d / 2}, {x + w / 2, top + h, z + d / 2}, 4);
  }
  // From a base at kerb height, 0.15 m, the extra 0.2 m takes the collision shape down to the open
  // ground at -0.05 m.
  world.grid.Solid(area, c).Prism(Outline({f.x0, f.z0, f.x1, f.z1}), base - 0.2f, top, 1);
  world.map.push_back({layer::kBuildings, Outline(f), kBuildingColour});
}

// colour runs from 0 to 3 and picks a pair of bays, so 2 means bays 4 and 5. Two floors put the
// eaves at 0.15 + 6 = 6.15 m.
void House(World& world, const std::string& area, Footprint f, int floors, int colour) {
  const Vec3 c = At(f.centre(), 0);
  MeshBuilder& walls = world.grid.Render(area, mat::kBuilding, c);
  MeshBuilder& tiles = world.grid.Render(area, mat::kRoofTiles, c);
  MeshBuilder& solid = world.grid.Solid(area, c);
  const float eave = 0.15f + 3.0f * static_cast<float>(floors);
  // Every wall shows exactly the two bays of its colour, one window per floor and bay.
  const float u0 = static_cast<float>(colour * 2) / kBaysAcross, u1 = u0 + 2.0f / kBaysAcross;
  // Houses use band 3 of the picture, just past the bands 0 to 2 of the towers.
  const float v0 = static_cast<float>(3 * kFloorsPerBand) / kTextureFloors;
  const float v1 = v0 + static_cast<float>(floors) / kTextureFloors;
  const Vec2 corners[4] = {{f.x0, f.z0}, {f.x1, f.z0}, {f.x1, f.z1}, {f.x0, f.z1}};
  const Vec3 normals[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = corners[i], b = corners[(i + 1) % 4];
    walls.Quad(At(a, 0.15f), At(b, 0.15f), At(b, eave), At(a, eave), normals[i], {u0, v0}, {u1, v0},
               {u1, v1}, {u0, v1});
  }
  solid.Prism(Outline(f), 0, eave, 1);
  // The roof: ridge along the longer side, a little overhang, gables in the wall colour.
  const bool alongX = f.width() >= f.depth();
  // A house of 10 by 12 m gets a ridge 4.5 m above the eaves.
  const float over = 0.4f, rise = 0.45f * std::min(f.width(), f.depth());
  // A gable's three corners share this one point of the picture, which paints it in a single flat
  // colour.
  const Vec2 wallTexel{u0 + 0.05f / kBaysAcross, v0 + 0.1f / kTextureFloors};
  if (alongX) {
    const float zm = (f.z0 + f.z1) / 2;
    const Vec3 r0{f.x0 - over, eave + rise, zm}, r1{f.x1 + over, eave + rise, zm};
    const Vec3 s0{f.x0 - over, eave - 0.3f, f.z0 - over}, s1{f.x1 + over, eave - 0.3f, f.z0 - over};
    const Vec3 n0{f.x0 - over, eave - 0.3f, f.z1 + over}, n1{f.x1 + over, eave - 0.3f, f.z1 + over};
    const float l = f.width() / 3, s = Vec3::Distance(s0, r0) / 3;
    // The roof goes into the collision mesh too, since the prism ends at the eaves. The eave edge
    // crossed with the edge up the slope points down into the house, hence the -1.
    for (auto* m : {&tiles, &solid}) {
      m->Quad(s0, s1, r1, r0, Vec3::Cross(s1 - s0, r0 - s0).Normalized() * -1.0f, {0, 0}, {l, 0},
              {l, s}, {0, s});
      m->Quad(n1, n0, r0, r1, Vec3::Cross(n0 - n1, r1 - n1).Normalized() * -1.0f, {0, 0}, {l, 0},
              {l, s}, {0, s});
    }
    walls.Tri({f.x0, eave, f.z0}, {f.x0, eave, f.z1}, {f.x0, eave + rise, zm}, {-1, 0, 0},
              wallTexel, wallTexel, wallTexel);
    walls.Tri({f.x1, eave, f.z0}, {f.x1, eave, f.z1}, {f.x1, eave + rise, zm}, {1, 0, 0}, wallTexel,
              wallTexel, wallTexel);
  } else {
    const float xm = (f.x0 + f.x1) / 2;
    const Vec3 r0{xm, eave + rise, f.z0 - over}, r1{xm, eave + rise, f.z1 + over};
    const Vec3 w0{f.x0 - over, eave - 0.3f, f.z0 - over}, w1{f.x0 - over, eave - 0.3f, f.z1 + over};
    const Vec3 e0{f.x1 + over, eave - 0.3f, f.z0 - over}, e1{f.x1 + over, eave - 0.3f, f.z1 + over};
    const float l = f.depth() / 3, s = Vec3::Distance(w0, r0) / 3;
    for (auto* m : {&tiles, &solid}) {
      m->Quad(w1, w0, r0, r1, Vec3{-rise, f.width() / 2, 0}.Normalized(), {0, 0}, {l, 0}, {l, s},
              {0, s});
      m->Quad(e0, e1, r1, r0, Vec3{rise, f.width() / 2, 0}.Normalized(), {0, 0}, {l, 0}, {l, s},
              {0, s});
    }
    walls.Tri({f.x0, eave, f.z0}, {f.x1, eave, f.z0}, {xm, eave + rise, f.z0}, {0, 0, -1},
              wallTexel, wallTexel, wallTexel);
    walls.Tri({f.x0, eave, f.z1}, {f.x1, eave, f.z1}, {xm, eave + rise, f.z1}, {0, 0, 1}, wallTexel,
              wallTexel, wallTexel);
  }
  world.map.push_back({layer::kBuildings, Outline(f), kHouseColour});
}

// At 24 m the walls take 14.4 m and the arch the other 9.6 m. The arch is half an ellipse and is
// solid like the walls, but the door is only drawn.
void Hangar(World& world, const std::string& area, Footprint f, float height, bool doorsNorth) {
  const Vec3 c = At(f.centre(), 0);
  MeshBuilder& metal = world.grid.Render(area, mat::kMetal, c);
  MeshBuilder& solid = world.grid.Solid(area, c);
  const float wall = height * 0.6f, radius = f.width() / 2, xm = (f.x0 + f.x1) / 2;
  metal.Block({f.x0, 0, f.z0}, {f.x1, wall, f.z1}, 6);
  // The barrel roof, in eight strips across the width.
  constexpr int kStrips = 8;
  const float rise = height - wall;
  // Runs from the top of the west wall at i = 0 over the ridge at i = 4 to the top of the east
  // wall at i = 8.
  auto arc = [&](int i) {
    const float a = 3.14159265f * static_cast<float>(i) / kStrips;
    return Vec2{xm - radius * std::cos(a), wall + rise * std::sin(a)};
  };
  for (int i = 0; i < kStrips; ++i) {
    // Each strip also gives one triangle to either gable, fanned out from the middle at wall
    // height, so eight of them close it.
    const Vec2 p = arc(i), q = arc(i + 1);
    const Vec3 n = Vec3{-(q.y - p.y), q.x - p.x, 0}.Normalized();
    const float u0 = static_cast<float>(i) / 2, u1 = static_cast<float>(i + 1) / 2;
    metal.Quad({p.x, p.y, f.z0}, {q.x, q.y, f.z0}, {q.x, q.y, f.z1}, {p.x, p.y, f.z1},
               n.y < 0 ? n * -1.0f : n, {u0, 0}, {u1, 0}, {u1, f.depth() / 6}, {u0, f.depth() / 6});
    solid.Quad({p.x, p.y, f.z0}, {q.x, q.y, f.z0}, {q.x, q.y, f.z1}, {p.x, p.y, f.z1},
               n.y < 0 ? n * -1.0f : n, {}, {}, {}, {});
    // The gables, front and back.
    for (float z : {f.z0, f.z1})
      metal.Tri({xm, wall, z}, {p.x, p.y, z}, {q.x, q.y, z}, {0, 0, z == f.z0 ? -1.0f : 1.0f},
                {0, 0}, {0.5f, 0}, {0.5f, 0.5f});
  }
  // The doors: a darker panel, a little proud of the wall.
  const float dz = doorsNorth ? f.z1 + 0.1f : f.z0 - 0.1f;
  // The door stands 0.1 m off the wall because two faces in one plane would flicker.
  MeshBuilder& doors = world.grid.Render(area, mat::kRoof, c);
  doors.Quad({f.x0 + 3, 0, dz}, {f.x1 - 3, 0, dz}, {f.x1 - 3, wall * 0.9f, dz},
             {f.x0 + 3, wall * 0.9f, dz}, {0, 0, doorsNorth ? 1.0f : -1.0f}, {0, 0}, {4, 0}, {4, 2},
             {0, 2});
  solid.Prism(Outline(f), 0, wall, 1);
  world.map.push_back({layer::kBuildings, Outline(f), kBuildingColour});
}

// base may be up in the air: the control tower's cab starts at 34 m, and its collision shape
// starts there too.
void GlassBox(World& world, const std::string& area, Footprint f, float base, float height) {
  const Vec3 c = At(f.centre(), base);
  float u = 0;
  FacadeBox(world.grid.Render(area, mat::kBuilding, c), f, base, base + height, 0, u, false);
  world.grid.Render(area, mat::kRoof, c).Flat(Outline(f), base + height, 4);
  world.grid.Solid(area, c).Prism(Outline(f), base, base + height, 1);
  world.map.push_back({layer::kBuildings, Outline(f), kBuildingColour});
}

}  // namespace citygen
