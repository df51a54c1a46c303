#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/cargen/Shapes.h"

namespace cargen {
namespace {

constexpr float kRadius = 0.5f;

// A cylinder along z, finely faceted: a deck that curves across.
MeshData Cylinder() {
  MeshData m;
  constexpr int kSides = 128;
  for (int i = 0; i <= kSides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSides;
    const V3 n{std::cos(a), std::sin(a), 0};
    m.Vertex(n * kRadius + V3{0, 0, -1}, n, 0, 0);
    m.Vertex(n * kRadius + V3{0, 0, 1}, n, 0, 0);
  }
  for (int i = 0; i < kSides; ++i) {
    const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m.idx.insert(m.idx.end(), {a, c, b, b, c, d});
  }
  return m;
}

MeshData Plane() {
  MeshData m;
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f}) m.Vertex({x, 0, z}, {0, 1, 0}, 0, 0);
  m.idx = {0, 1, 2, 1, 3, 2};
  return m;
}

float Radius(V3 p) { return std::hypot(p.x, p.y); }

// A line laid from above across the crown of a curved deck follows it: between any two of its
// neighbouring top corners it stays above the surface, rather than running straight from end to
// end under it and showing only where it ends.
TEST(ConformStripTest, AStripAcrossACurvedDeckStaysAboveItBetweenItsPoints) {
  const MeshData deck = Cylinder();
  const Surface surface(deck);
  MeshData strip;
  ASSERT_TRUE(ConformStrip(strip, surface, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0},
                           {{-0.4f, 0}, {0.4f, 0}}, 0.008f, false));
  // The top face's corners stand off the surface; the bottom's are sunk into it.
  std::vector<V3> top;
  for (V3 p : strip.pos)
    if (Radius(p) > kRadius) top.push_back(p);
  ASSERT_GE(top.size(), 4u);
  std::sort(top.begin(), top.end(), [](V3 a, V3 b) { return a.x < b.x; });
  EXPECT_LT(top.front().x, -0.39f);
  EXPECT_GT(top.back().x, 0.39f);
  for (size_t i = 0; i + 1 < top.size(); ++i)
    EXPECT_GT(Radius((top[i] + top[i + 1]) * 0.5f), kRadius)
        << "between x " << top[i].x << " and " << top[i + 1].x;
}

// On a flat surface the straight piece already lies on it: nothing is put in.
TEST(ConformStripTest, AStripOnAFlatSurfaceKeepsItsOwnPoints) {
  const MeshData ground = Plane();
  const Surface surface(ground);
  MeshData strip;
  ASSERT_TRUE(ConformStrip(strip, surface, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0},
                           {{-0.5f, 0}, {0.5f, 0}}, 0.008f, false));
  // One piece: top, bottom, two sides and two end caps of two triangles each.
  EXPECT_EQ(strip.idx.size(), 12u * 3);
}

}  // namespace
}  // namespace cargen
