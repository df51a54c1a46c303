#include "WheelParts.h"

#include <vector>

#include "Shapes.h"

namespace cargen {
namespace {

// A closed solid of revolution: `profile(k)` gives the outline in (x, radius) at step k of
// `steps` round the axle, the same number of points each time.
template <class F>
void Revolve(MeshData& m, int steps, F profile) {
  const size_t first = m.pos.size();
  const std::vector<std::array<float, 2>> p0 = profile(0);
  const int n = static_cast<int>(p0.size());
  for (int k = 0; k < steps; ++k) {
    const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(steps);
    const auto p = profile(k);
    for (const auto& q : p)
      m.Vertex({q[0], q[1] * std::cos(a), q[1] * std::sin(a)}, {0, 1, 0},
               static_cast<float>(k) / steps, 0);
  }
  auto I = [&](int k, int i) {
    return static_cast<int>(first) + ((k + steps) % steps) * n + (i + n) % n;
  };
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const auto& a = p0[static_cast<size_t>(i)];
    const auto& b = p0[static_cast<size_t>((i + 1) % n)];
    area += a[0] * b[1] - b[0] * a[1];
  }
  const float turn = area >= 0 ? 1.0f : -1.0f;
  for (int k = 0; k < steps; ++k)
    for (int i = 0; i < n; ++i) {
      // Outwards from the profile's edge (dx, dr) is (dr, -dx) for a counter-clockwise
      // outline, turned to the step's angle.
      const auto& a = p0[static_cast<size_t>(i)];
      const auto& b = p0[static_cast<size_t>((i + 1) % n)];
      const float ang = 2 * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(steps);
      const float ox = (b[1] - a[1]) * turn, orad = -(b[0] - a[0]) * turn;
      const V3 out{ox, orad * std::cos(ang), orad * std::sin(ang)};
      m.Tri(I(k, i), I(k, i + 1), I(k + 1, i + 1), out);
      m.Tri(I(k, i), I(k + 1, i + 1), I(k + 1, i), out);
    }
  m.SmoothNormals(first);
}

}  // namespace

void Tyre(MeshData& m, float inner, float outer, float width, Detail d) {
  // Round the outline in (x, radius): the bead and sidewall on the outer face, the rounded
  // shoulder, the tread with two grooves round it, and back down the inner face. The tread dips
  // between two blocks every few steps round the axle: a step in four of ninety-six for the
  // garage's close-ups (twenty-four blocks on a round outline), every other step of thirty-two
  // for a tyre seen small. The coarsest tyre has a plain tread just inside the blocks' tops.
  const int steps = d == Detail::Fine ? 96 : d == Detail::Coarse ? 32 : 24;
  const int pitch = d == Detail::Fine ? 4 : 2;
  const float h = width / 2;
  const float wall = inner + (outer - inner) * 0.55f;
  if (d == Detail::Far) {
    const float tread = outer - 0.007f;
    Revolve(m, steps, [&](int) {
      return std::vector<std::array<float, 2>>{
          {-h * 0.86f, inner}, {-h * 0.98f, wall}, {-h * 0.9f, outer - 0.02f},
          {-h * 0.75f, tread}, {h * 0.75f, tread}, {h * 0.9f, outer - 0.02f},
          {h * 0.98f, wall},   {h * 0.86f, inner}};
    });
    return;
  }
  Revolve(m, steps, [&](int k) {
    const bool groove = k % pitch == 0;
    const float tread = outer - (groove ? 0.007f : 0);
    std::vector<std::array<float, 2>> p = {
        {-h * 0.86f, inner}, {-h * 0.98f, wall},  {-h * 0.9f, outer - 0.02f},
        {-h * 0.75f, tread}, {-h * 0.34f, tread}, {-h * 0.26f, outer - 0.01f},
        {-h * 0.18f, tread}, {h * 0.18f, tread},  {h * 0.26f, outer - 0.01f},
        {h * 0.34f, tread},  {h * 0.75f, tread},  {h * 0.9f, outer - 0.02f},
        {h * 0.98f, wall},   {h * 0.86f, inner}};
    return p;
  });
}

void Rim(MeshData& m, float radius, float width, int spokes, float spokeWidth, SpokeStyle style,
         Detail d) {
  // The barrel with a lip proud of the face, and the hub with a nut ring. The rings are faceted:
  // forty-eight facets shade as round in the garage's close-ups. The nuts are left off the
  // coarsest rim.
  const int segments = d == Detail::Fine ? 48 : d == Detail::Coarse ? 24 : 12;
  m.Ring(0, width, radius - 0.02f, radius, segments);
  m.Ring(-width / 2 + 0.006f, 0.012f, radius - 0.03f, radius + 0.004f, segments);
  m.Ring(-0.05f, 0.1f, 0, 0.055f, segments / 2);
  for (int n = 0; n < 5 && d != Detail::Far; ++n) {
    const float a = 2 * kPi * static_cast<float>(n) / 5;
    m.Box(TurnX({-0.104f, 0.032f, 0}, a), {0.012f, 0.014f, 0.014f}, a);
  }
  const float inner = 0.045f, len = radius - 0.065f;
  for (int s = 0; s < spokes; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(spokes);
    switch (style) {
      case SpokeStyle::Straight:
        m.Box(TurnX({-0.07f, inner + len / 2, 0}, a), {0.03f, len, spokeWidth}, a);
        break;
      case SpokeStyle::Twin:
        for (float off : {-1.0f, 1.0f}) {
          const float b = a + off * 0.09f;
          m.Box(TurnX({-0.07f, inner + len / 2, 0}, b), {0.026f, len, spokeWidth * 0.55f}, b);
        }
        break;
      case SpokeStyle::Curved: {
        // Four pieces, each turned a little further round, sweeping the spoke back.
        for (int piece = 0; piece < 4; ++piece) {
          const float r = inner + len * (piece + 0.5f) / 4;
          const float b = a + 0.12f * static_cast<float>(piece);
          m.Box(TurnX({-0.07f, r, 0}, b), {0.028f, len / 4 + 0.008f, spokeWidth}, b + 0.12f);
        }
        break;
      }
      case SpokeStyle::Forked: {
        m.Box(TurnX({-0.07f, inner + len * 0.3f, 0}, a), {0.03f, len * 0.6f, spokeWidth}, a);
        for (float off : {-1.0f, 1.0f}) {
          const float b = a + off * 0.16f;
          m.Box(TurnX({-0.07f, inner + len * 0.74f, 0}, a + off * 0.08f),
                {0.026f, len * 0.5f, spokeWidth * 0.6f}, b);
        }
        break;
      }
    }
  }
}

void Rotor(MeshData& m, Detail d) {
  // Mostly behind the spokes: coarser than the rim round it. The coarsest disc has no slots.
  const int segments = d == Detail::Fine ? 32 : d == Detail::Coarse ? 24 : 12;
  const int slots = d == Detail::Fine ? 12 : d == Detail::Coarse ? 8 : 0;
  m.Ring(0, 0.026f, 0.075f, 0.17f, segments);
  m.Ring(-0.025f, 0.03f, 0.03f, 0.08f, segments / 2);  // the hat
  for (int n = 0; n < slots; ++n) {
    const float a = 2 * kPi * static_cast<float>(n) / static_cast<float>(slots);
    m.Box(TurnX({-0.0135f, 0.125f, 0}, a), {0.002f, 0.07f, 0.006f}, a + 0.3f);
  }
}

void Caliper(MeshData& m, Detail d) {
  // Segments round and rings up the body, then the outer piston housing's.
  const int fine[] = {16, 10, 12, 8}, coarse[] = {12, 6, 8, 5}, far[] = {8, 4, 6, 3};
  const int* n = d == Detail::Fine ? fine : d == Detail::Coarse ? coarse : far;
  RoundedBox(m, {0, 0, 0}, {0.035f, 0.065f, 0.032f}, 5, n[0], n[1]);
  RoundedBox(m, {-0.03f, 0, 0}, {0.012f, 0.05f, 0.026f}, 4, n[2], n[3]);
}

}  // namespace cargen
