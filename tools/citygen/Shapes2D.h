#pragma once
// Plane geometry on the map (x, z) the layout needs.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/math/Vec.h"

namespace citygen {

using vx::Vec2;

inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline Vec2 Unit(Vec2 v) {
  const float l = v.Length();
  return l > 1e-9f ? v / l : Vec2{};
}
// To the right of a direction on the map (x right, z up), as a driver facing it sees it.
inline Vec2 RightOf(Vec2 d) { return {d.y, -d.x}; }
inline Vec2 LeftOf(Vec2 d) { return {-d.y, d.x}; }
// The yaw in degrees that turns an object's +z onto a direction on the map.
inline float YawOf(Vec2 d) { return std::atan2(d.x, d.y) * 180 / 3.14159265f; }

// Where the lines p + s*d and q + t*e meet, when they are not parallel.
inline std::optional<Vec2> Meet(Vec2 p, Vec2 d, Vec2 q, Vec2 e, float* s = nullptr) {
  const float den = Cross(d, e);
  if (std::fabs(den) < 1e-6f) return std::nullopt;
  const float t = Cross(q - p, e) / den;
  if (s) *s = t;
  return p + d * t;
}

// The convex hull, counter-clockwise, without repeated points.
inline std::vector<Vec2> Hull(std::vector<Vec2> pts) {
  std::sort(pts.begin(), pts.end(),
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  std::vector<Vec2> h(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= 1e-6f) --k;
    h[k++] = pts[i];
  }
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 1] - h[k - 2], pts[i - 1] - h[k - 2]) <= 1e-6f) --k;
    h[k++] = pts[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// A rectangle as an outline.
inline std::vector<Vec2> Rect(float x0, float z0, float x1, float z1) {
  return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
}

// The outline of a strip along a to b, `half` to each side.
inline std::vector<Vec2> Band(Vec2 a, Vec2 b, float half) {
  const Vec2 r = RightOf(Unit(b - a)) * half;
  return {a - r, a + r, b + r, b - r};
}

// A regular polygon round `c`.
inline std::vector<Vec2> Disc(Vec2 c, float r, int sides) {
  std::vector<Vec2> out;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return out;
}

}  // namespace citygen
