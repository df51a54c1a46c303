/*
 * Builds street furniture, ramps, cargo and a parked aircraft out of simple shapes and adds them
 * to the city's shared meshes. Visible geometry goes through the grid's Render or Detail builders
 * and collision through Solid, often as a plainer shape than the one drawn. Each function files
 * both under the same area and position. The lamp functions also append a light position to the
 * caller's group, and the ramp adds its outline to the map. Nothing is kept between calls except
 * in the world, the group and the random stream.
 */
#include "tools/citygen/Props.h"

#include <cmath>

#include "tools/citygen/Materials.h"
#include "tools/citygen/Shapes2D.h"

namespace citygen {
namespace {

constexpr float kTau = 6.2831853f;
constexpr float kLampHeight = 7.5f;
constexpr float kArm = 1.8f;

// Map coordinates are (x, z), so the map's y becomes the world's z and the height goes in between.
Vec3 At(Vec2 p, float y) { return {p.x, y, p.y}; }

}  // namespace

// Takes 22 numbers from `rng`: one turn for the crown, then three for each of the 7 fronds.
// Changing that count shifts whatever is drawn later from the same stream, and so the rest of a
// seeded city.
void Palm(World& world, const std::string& area, Vec2 at, float height, Rng& rng) {
  const Vec3 base = At(at, 0);
  MeshBuilder& trunk = world.grid.Render(area, mat::kPalmTrunk, base);
  MeshBuilder& leaves = world.grid.Render(area, mat::kPalmLeaves, base);
  constexpr int kSides = 5;
  const float r0 = 0.26f, r1 = 0.18f;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = kTau * static_cast<float>(i) / kSides,
                a1 = kTau * static_cast<float>(i + 1) / kSides;
    const float am = (a0 + a1) / 2;
    const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
    const float u0 = static_cast<float>(i) / kSides, u1 = static_cast<float>(i + 1) / kSides;
    // One flat normal per side, at its middle angle. v ends at height / 1.2, so the bark keeps its
    // scale on trunks of different height: 6 m gives v = 5.
    trunk.Quad(base + d0 * r0, base + d1 * r0, base + d1 * r1 + Vec3{0, height, 0},
               base + d0 * r1 + Vec3{0, height, 0}, {std::sin(am), 0, std::cos(am)}, {u0, 0},
               {u1, 0}, {u1, height / 1.2f}, {u0, height / 1.2f});
  }
  const Vec3 top = base + Vec3{0, height, 0};
  const int fronds = 7;
  const float turn = rng.Range(0, kTau);
  for (int i = 0; i < fronds; ++i) {
    const float a =
        turn + kTau * static_cast<float>(i) / static_cast<float>(fronds) + rng.Range(-0.2f, 0.2f);
    const Vec3 dir{std::sin(a), 0, std::cos(a)}, side{std::cos(a), 0, -std::sin(a)};
    const float len = rng.Range(3.6f, 4.6f);
    // The middle of a frond sits 0.5 m above the trunk's top and its tip 0.9 to 1.6 m below it,
    // which gives the arch.
    const Vec3 mid = top + dir * (len * 0.5f) + Vec3{0, 0.5f, 0};
    const Vec3 tip = top + dir * len + Vec3{0, -rng.Range(0.9f, 1.6f), 0};
    const Vec3 left = mid + side * 0.65f, right = mid - side * 0.65f;
    for (auto [p, q] : {std::pair{left, tip}, std::pair{tip, right}}) {
      Vec3 n = Vec3::Cross(p - top, q - top).Normalized();
      // The normal is turned upwards whichever way the cross product points; the second triangle
      // takes its opposite, for the underside.
      if (n.y < 0) n = n * -1.0f;
      leaves.Tri(top, p, q, n, {0.5f, 0}, {0, 1}, {1, 1});
      leaves.Tri(top, p, q, n * -1.0f, {0.5f, 0}, {0, 1}, {1, 1});
    }
  }
  // Only the trunk collides, as a box 0.5 m wide; the fronds have no solid.
  world.grid.Solid(area, base).Block(base - Vec3{0.25f, 0, 0.25f}, top + Vec3{0.25f, 0, 0.25f}, 1);
}

namespace {

// The post, its arm and head; where the head's light hangs.
Vec3 LampPost(World& world, const std::string& area, Vec2 at, Vec2 towards) {
  const Vec3 base = At(at, 0);
  MeshBuilder& metal = world.grid.Detail(area, mat::kMetal, base);
  const Vec3 d = At(towards, 0);
  metal.Block(base - Vec3{0.1f, 0, 0.1f}, base + Vec3{0.1f, kLampHeight, 0.1f}, 2);
  const Vec3 armEnd = base + d * kArm + Vec3{0, kLampHeight, 0};
  // The arm may point either way along an axis, so min and max keep the box's corners in order.
  // With the post at x = 10 and `towards` (-1, 0), the arm ends at 8.2 and the box runs from 8.15
  // to 10.05.
  const Vec3 lo{std::min(base.x, armEnd.x) - 0.05f, kLampHeight - 0.1f,
                std::min(base.z, armEnd.z) - 0.05f};
  const Vec3 hi{std::max(base.x, armEnd.x) + 0.05f, kLampHeight + 0.02f,
                std::max(base.z, armEnd.z) + 0.05f};
  metal.Block(lo, hi, 2);
  // The head glows with the lit windows at night (and from afar, where the post is left out, its
  // light's glow stands in).
  MeshBuilder& head = world.grid.Detail(area, mat::kBuilding, base);
  // The builder is shared with other geometry, so the count before the head is added marks where
  // its own vertices start; only those get the lit coordinates.
  const auto first = head.mesh.uv0.size();
  head.Block(armEnd - Vec3{0.3f, 0.28f, 0.3f}, armEnd + Vec3{0.3f, -0.08f, 0.3f}, 1, true);
  for (auto i = first; i < head.mesh.uv0.size(); ++i) head.mesh.uv0[i] = {kLitU, kLitV};
  world.grid.Solid(area, base)
      .Block(base - Vec3{0.15f, 0, 0.15f}, base + Vec3{0.15f, kLampHeight, 0.15f}, 1);
  // The head's underside is 0.28 m below the arm's end, so the light hangs 0.17 m clear of it.
  return armEnd - Vec3{0, 0.45f, 0};
}

}  // namespace

void Lamp(World& world, const std::string& area, Vec2 at, Vec2 towards, LampGroup& group) {
  group.stands.push_back({"", "", LampPost(world, area, at, towards), 0});
}

void TwinLamp(World& world, const std::string& area, Vec2 at, Vec2 side, LampGroup& group) {
  // Both posts stand on the same spot with opposite arms, so the arms' offsets cancel in the
  // average and the one stand lies on the post's axis, 7.05 m up.
  const Vec3 a = LampPost(world, area, at, side), b = LampPost(world, area, at, side * -1.0f);
  group.stands.push_back({"", "", (a + b) * 0.5f, 0});
}

void Mast(World& world, const std::string& area, Vec2 at, Vec2 towards, LampGroup& group) {
  constexpr float kHeight = 20;
  const Vec3 base = At(at, 0), d = At(towards, 0);
  world.grid.Render(area, mat::kMetal, base)
      .Block(base - Vec3{0.25f, 0, 0.25f}, base + Vec3{0.25f, kHeight, 0.25f}, 2);
  // A row of lamps across the top, glowing with the lit windows at night.
  MeshBuilder& head = world.grid.Render(area, mat::kBuilding, base);
  const auto first = head.mesh.uv0.size();
  const Vec3 h = base + d * 0.6f + Vec3{0, kHeight, 0};
  head.Block(h - Vec3{1.2f, 0.5f, 1.2f}, h + Vec3{1.2f, 0.5f, 1.2f}, 1, true);
  for (auto i = first; i < head.mesh.uv0.size(); ++i) head.mesh.uv0[i] = {kLitU, kLitV};
  world.grid.Solid(area, base)
      .Block(base - Vec3{0.3f, 0, 0.3f}, base + Vec3{0.3f, kHeight, 0.3f}, 1);
  // The light sits 1.2 m out from the mast and 18.8 m up, below the head's underside at 19.5 m.
  group.stands.push_back({"", "", h - Vec3{0, 1.2f, 0} + d * 0.6f, 0});
}

void Ramp(World& world, const std::string& area, Vec2 start, Vec2 dir, float length, float width,
          float height, float ground) {
  const Vec3 s = At(start, ground), d = At(dir, 0);
  // Drawing and collision are filed under the ramp's middle, while the shape itself still starts
  // from `s`.
  const Vec3 c = s + d * (length / 2);
  world.grid.Render(area, mat::kRamp, c).Ramp(s, d, length, width, height, 4);
  world.grid.Solid(area, c).Ramp(s, d, length, width, height, 1);
  world.map.push_back(
      {layer::kBuildings, Band(start, start + dir * length, width / 2), {214, 150, 40, 255}});
}

void Barrier(World& world, const std::string& area, Vec2 centre, Vec2 size, float height,
             float yaw) {
  // Half the height up, so the box stands on y = 0.
  const Vec3 c = At(centre, height / 2);
  world.grid.Render(area, mat::kRamp, c).TurnedBox(c, {size.x, height, size.y}, yaw);
  world.grid.Solid(area, c).TurnedBox(c, {size.x, height, size.y}, yaw);
}

void Container(World& world, const std::string& area, Vec2 centre, float yaw, int paint,
               float base) {
  // 1.3 is half the container's 2.6 m height, so `base` is the level of its underside; a second
  // layer goes on a base of 2.6.
  const Vec3 c = At(centre, base + 1.3f);
  MeshBuilder& m = world.grid.Render(area, mat::kCargo, c);
  const auto first = m.mesh.uv0.size();
  m.TurnedBox(c, {2.44f, 2.6f, 12.2f}, yaw);
  for (auto i = first; i < m.mesh.uv0.size(); ++i) {
    Vec2& t = m.mesh.uv0[i];
    // The texture holds four paints stacked in v. Paint 2 maps v from 0..1 to 0.5125..0.7375, a
    // little inside its quarter of 0.5..0.75, so filtering does not pick up the neighbouring
    // paint. `paint` must stay within 0 to 3.
    t = {t.x * 3, (static_cast<float>(paint) + 0.05f + t.y * 0.9f) / 4};
  }
  world.grid.Solid(area, c).TurnedBox(c, {2.44f, 2.6f, 12.2f}, yaw);
}

}  // namespace citygen

namespace citygen {

void Airliner(World& world, const std::string& area, Vec2 centre, float yaw) {
  const float c = std::cos(yaw * 3.14159265f / 180), s = std::sin(yaw * 3.14159265f / 180);
  // Local x across the wings, z along the fuselage, turned like every object (+z to +x).
  auto at = [&](float x, float y, float z) {
    return Vec3{centre.x + x * c + z * s, y, centre.y - x * s + z * c};
  };
  // Both builders are fetched once, at the aircraft's centre, so all its parts are filed together
  // however far the wings reach.
  MeshBuilder& body = world.grid.Render(area, mat::kMetal, at(0, 0, 0));
  MeshBuilder& solid = world.grid.Solid(area, at(0, 0, 0));
  struct Part {
    // In the aircraft's own frame: y is the height above the ground and +z points to the nose.
    Vec3 centre, size;
    bool solid;
  };
  const Part parts[] = {
      {{0, 4.2f, 0}, {4, 4, 38}, true},          // fuselage
      {{0, 3.2f, 1}, {34, 0.5f, 6}, true},       // wings
      {{0, 8.5f, -17}, {0.5f, 6, 4.5f}, false},  // fin
      {{0, 5.2f, -17.5f}, {12, 0.4f, 3}, false},
      {{-7, 2.2f, 2.5f}, {2, 2, 4.5f}, false},  // engines
      {{7, 2.2f, 2.5f}, {2, 2, 4.5f}, false},
      {{0, 1, 12}, {0.4f, 2, 0.4f}, true},  // gear
      {{-2.5f, 1, -1}, {0.5f, 2, 0.5f}, true},
      {{2.5f, 1, -1}, {0.5f, 2, 0.5f}, true},
  };
  for (const Part& p : parts) {
    // The centre is turned by `at` and the box by the same yaw, which keeps the parts together at
    // any heading.
    const Vec3 w = at(p.centre.x, p.centre.y, p.centre.z);
    body.TurnedBox(w, p.size, yaw);
    if (p.solid) solid.TurnedBox(w, p.size, yaw);
  }
}

}  // namespace citygen
