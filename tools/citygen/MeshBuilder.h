#pragma once
// Geometry as the generator assembles it, in world coordinates: quads and triangles with their
// texture coordinates, plus the few solids the city is made of. Front faces wind so that
// (b - a) x (c - a) points out, as the engine expects.
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/math/Vec.h"

namespace citygen {

using vx::Vec2;
using vx::Vec3;

class MeshBuilder {
 public:
  vx::Mesh mesh;

  bool empty() const { return mesh.indices.empty(); }
  std::size_t triangles() const { return mesh.indices.size() / 3; }

  // A flat quad a b c d, in order round its edge, turned to face `n`.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td);
  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 n, Vec2 ta, Vec2 tb, Vec2 tc);
  // An upward face over a rectangle [x0, x1] x [z0, z1] at height y, textured by world
  // position: one texture tile every `tile` metres.
  void Ground(float x0, float z0, float x1, float z1, float y, float tile);
  // A box between two corners with its sides aligned to the axes; textured by world position
  // like Ground, walls included. `bottom` adds the underside.
  void Block(Vec3 lo, Vec3 hi, float tile, bool bottom = false);
  // A box turned `yaw` degrees about the vertical axis through `centre`; uv per face 0..1.
  void TurnedBox(Vec3 centre, Vec3 size, float yaw);
  // A vertical prism of `sides` faces, from `base` up by `height`, radius `r` (no caps).
  void Pole(Vec3 base, float r, float height, int sides, Vec2 uv);
  // A ramp over the rectangle of `length` along `dir` (unit, horizontal) and `width` across,
  // starting at `start` (the middle of its low edge) and rising to `height`.
  void Ramp(Vec3 start, Vec3 dir, float length, float width, float height, float tile);

  // Outlines are points (x, z) round a convex shape, in either order.
  // A flat, upward polygon at height y, textured by world position.
  void Flat(const std::vector<Vec2>& outline, float y, float tile);
  // An upright prism over an outline from y0 to y1: its top and its sides (u along the side,
  // v up, in tiles).
  void Prism(const std::vector<Vec2>& outline, float y0, float y1, float tile, bool top = true);
  // A flat strip along a to b at height y between `left` and `right` metres to the right of
  // the line: u runs 0 to 1 across it, v along it from v0 at a, one unit per `period` metres.
  void Strip(Vec2 a, Vec2 b, float left, float right, float y, float period, float v0);
};

}  // namespace citygen
