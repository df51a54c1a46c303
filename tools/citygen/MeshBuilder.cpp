/*
 * Appends faces to one mesh whose positions, normals and texture coordinates grow in step. Every
 * solid comes down to Quad or Tri, which give each face its own vertices, so edges stay sharp, and
 * turn the winding to fit the normal passed in. Callers may therefore list corners in either
 * direction round a face, but the normal has to point outward. Nothing is cleared between calls,
 * so shapes add up in the same mesh.
 */
#include "tools/citygen/MeshBuilder.h"

#include <cmath>
#include <utility>

namespace citygen {
namespace {
constexpr float kDegrees = 3.14159265f / 180;
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td) {
  // Only the sign of the product counts here. Swapping b and d reverses the order round the edge
  // but keeps the diagonal from a to c, and the texture coordinates must move with their corners.
  // The normal itself is stored as given, so it should have unit length.
  if (Vec3::Dot(Vec3::Cross(b - a, c - a), n) < 0) {
    std::swap(b, d);
    std::swap(tb, td);
  }
  // Taken before the vertices go in: with 8 already present, the new triangles are 8 9 10 and 8 10
  // 11.
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  for (auto [p, t] : {std::pair{a, ta}, {b, tb}, {c, tc}, {d, td}}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uv0.push_back(t);
  }
  mesh.indices.insert(mesh.indices.end(),
                      {first, first + 1, first + 2, first, first + 2, first + 3});
}

void MeshBuilder::Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 n, Vec2 ta, Vec2 tb, Vec2 tc) {
  if (Vec3::Dot(Vec3::Cross(b - a, c - a), n) < 0) {
    std::swap(b, c);
    std::swap(tb, tc);
  }
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  for (auto [p, t] : {std::pair{a, ta}, {b, tb}, {c, tc}}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uv0.push_back(t);
  }
  mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
}

void MeshBuilder::Ground(float x0, float z0, float x1, float z1, float y, float tile) {
  // Dividing world positions by the tile size lets neighbouring faces carry on the same pattern: x
  // = 10 with a tile of 4 gives u = 2.5 wherever the rectangle starts.
  auto uv = [&](float x, float z) { return Vec2{x / tile, z / tile}; };
  Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, 1, 0}, uv(x0, z0), uv(x0, z1),
       uv(x1, z1), uv(x1, z0));
}

void MeshBuilder::Block(Vec3 lo, Vec3 hi, float tile, bool bottom) {
  Ground(lo.x, lo.z, hi.x, hi.z, hi.y, tile);
  if (bottom) {
    auto uv = [&](float x, float z) { return Vec2{x / tile, z / tile}; };
    Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0},
         uv(lo.x, lo.z), uv(hi.x, lo.z), uv(hi.x, hi.z), uv(lo.x, hi.z));
  }
  // Walls: u along the wall, v up, both in tiles.
  auto wall = [&](Vec3 a, Vec3 b, Vec3 n, float u0, float u1) {
    Vec3 a1{a.x, hi.y, a.z}, b1{b.x, hi.y, b.z};
    Quad(a, b, b1, a1, n, {u0 / tile, lo.y / tile}, {u1 / tile, lo.y / tile},
         {u1 / tile, hi.y / tile}, {u0 / tile, hi.y / tile});
  };
  // The last two arguments are the world x or z of the wall's two ends, in the same order as the
  // corners. If they were exchanged, the picture would be mirrored.
  wall({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}, lo.x, hi.x);
  wall({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 1}, hi.x, lo.x);
  wall({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {-1, 0, 0}, hi.z, lo.z);
  wall({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, lo.z, hi.z);
}

// Makes the four sides and the top, but no underside. The centre is the middle of the box in
// height too, so a box 2 high standing on y = 0 needs centre.y = 1.
void MeshBuilder::TurnedBox(Vec3 centre, Vec3 size, float yaw) {
  // At yaw 90, c is 0 and s is 1, so (0, 0, 1) turns into (1, 0, 0).
  const float c = std::cos(yaw * kDegrees), s = std::sin(yaw * kDegrees);
  // Engine yaw: +z turns towards +x.
  auto turn = [&](Vec3 v) { return Vec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; };
  const Vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return centre + turn({x * h.x, y * h.y, z * h.z}); };
  const Vec2 t00{0, 0}, t10{1, 0}, t11{1, 1}, t01{0, 1};
  Quad(P(1, -1, -1), P(1, -1, 1), P(1, 1, 1), P(1, 1, -1), turn({1, 0, 0}), t00, t10, t11, t01);
  Quad(P(-1, -1, 1), P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1), turn({-1, 0, 0}), t00, t10, t11,
       t01);
  Quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), {0, 1, 0}, t00, t10, t11, t01);
  Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), turn({0, 0, 1}), t00, t10, t11, t01);
  Quad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), turn({0, 0, -1}), t00, t10, t11,
       t01);
}

void MeshBuilder::Pole(Vec3 base, float r, float height, int sides, Vec2 uv) {
  for (int i = 0; i < sides; ++i) {
    const float a0 = 360.0f * static_cast<float>(i) / static_cast<float>(sides) * kDegrees;
    const float a1 = 360.0f * static_cast<float>(i + 1) / static_cast<float>(sides) * kDegrees;
    // Each face is lit flat, with the normal of its middle angle: with 4 sides, the first face
    // spans 0 to 90 degrees and faces 45. All its corners share one uv, so the pole shows a single
    // point of the texture.
    const float am = (a0 + a1) / 2;
    Vec3 p0 = base + Vec3{std::sin(a0) * r, 0, std::cos(a0) * r};
    Vec3 p1 = base + Vec3{std::sin(a1) * r, 0, std::cos(a1) * r};
    Vec3 up{0, height, 0};
    Quad(p0, p1, p1 + up, p0 + up, {std::sin(am), 0, std::cos(am)}, uv, uv, uv, uv);
  }
}

void MeshBuilder::Ramp(Vec3 start, Vec3 dir, float length, float width, float height, float tile) {
  // Points to the right of the climb: dir (0, 0, 1) gives across along +x.
  const Vec3 across = Vec3{dir.z, 0, -dir.x} * (width / 2);
  const Vec3 l0 = start - across, r0 = start + across;
  const Vec3 run = dir * length, rise{0, height, 0};
  const Vec3 l1 = l0 + run + rise, r1 = r0 + run + rise;
  const Vec3 l1g = l0 + run, r1g = r0 + run;
  const Vec3 slope = Vec3::Cross(r0 - l0, l1 - l0).Normalized();
  // Whichever way the cross product comes out, the slope has to face upward. For dir +z, length 4
  // and height 3 it gives (0, -0.8, 0.6), which is flipped to (0, 0.8, -0.6).
  const Vec3 up = slope.y < 0 ? slope * -1.0f : slope;
  // Texture length is measured along the slope, not the ground, so the picture isn't stretched:
  // length 4 and height 3 give 5 metres.
  const float len = std::hypot(length, height) / tile, w = width / tile;
  Quad(l0, r0, r1, l1, up, {0, 0}, {w, 0}, {w, len}, {0, len});
  // The high end and the two sides.
  Quad(l1g, r1g, r1, l1, dir, {0, 0}, {w, 0}, {w, height / tile}, {0, height / tile});
  const Vec3 side = across.Normalized();
  Tri(r0, r1g, r1, side, {0, 0}, {length / tile, 0}, {length / tile, height / tile});
  Tri(l0, l1g, l1, side * -1.0f, {0, 0}, {length / tile, 0}, {length / tile, height / tile});
}

namespace {
Vec3 At(Vec2 p, float y) { return {p.x, y, p.y}; }
}  // namespace

void MeshBuilder::Flat(const std::vector<Vec2>& outline, float y, float tile) {
  // A fan from the first point: 5 points make 3 triangles, and fewer than 3 points make none. It
  // fills the outline correctly only if the shape is convex.
  for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
    const Vec2 a = outline[0], b = outline[i], c = outline[i + 1];
    Tri(At(a, y), At(b, y), At(c, y), {0, 1, 0}, a / tile, b / tile, c / tile);
  }
}

void MeshBuilder::Prism(const std::vector<Vec2>& outline, float y0, float y1, float tile,
                        bool top) {
  if (top) Flat(outline, y1, tile);
  Vec2 centre;
  // The average of the corners lies inside a convex outline. The sides use it below to tell
  // outward from inward, which is why the outline may run either way round.
  for (const Vec2& p : outline) centre += p / static_cast<float>(outline.size());
  float u = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    const Vec2 d = b - a;
    const float len = d.Length();
    // A repeated point gives a side without direction, and the next line would divide by its zero
    // length.
    if (len < 1e-4f) continue;
    Vec3 n{d.y / len, 0, -d.x / len};
    if (Vec2::Dot({n.x, n.z}, (a + b) * 0.5f - centre) < 0) n = n * -1.0f;
    Quad(At(a, y0), At(b, y0), At(b, y1), At(a, y1), n, {u / tile, y0 / tile},
         {(u + len) / tile, y0 / tile}, {(u + len) / tile, y1 / tile}, {u / tile, y1 / tile});
    // Carrying u on from side to side lets the texture wrap round the corners without a jump.
    u += len;
  }
}

void MeshBuilder::Strip(Vec2 a, Vec2 b, float left, float right, float y, float period, float v0) {
  const Vec2 d = b - a;
  const float len = d.Length();
  if (len < 1e-4f) return;
  // The right-hand side of the line: heading along +z gives +x. A negative left or right therefore
  // lies to the left of it.
  const Vec2 r{d.y / len, -d.x / len};
  // A strip of 30 metres with a period of 12 moves v on by 2.5. To continue the markings on a
  // following strip, its v0 has to start from this value.
  const float v1 = v0 + len / period;
  Quad(At(a + r * left, y), At(a + r * right, y), At(b + r * right, y), At(b + r * left, y),
       {0, 1, 0}, {0, v0}, {1, v0}, {1, v1}, {0, v1});
}

}  // namespace citygen
