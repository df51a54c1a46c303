#include "CarBody.h"

#include <algorithm>
#include <cstdio>

#include "DecalLayout.h"

namespace cargen {
namespace {

namespace dl = decallayout;

// How finely each level is sampled.
struct Level {
  // Points round the shell's cross-section: a multiple of eight, so that the flanks' and the
  // top's charts, 90 degrees each, begin and end on a column.
  int columns;
  // How far the painted shell and the glass may stray from their designed shape between the
  // stations kept, in metres: under a pixel in the closest view the level is drawn in.
  float tolerance;
  int glassPoints, roofPoints;  // round the greenhouse, and across the roof's arc
  int tubeSides, tubeSteps;     // round the pillars, bars and stalks, and along the pillars
  int boxSegments, boxRings;    // round the rounded boxes, and from their bottom to their top
  // Lamps, the grille and the dark cabin floor are seen small or through the glass: their
  // outlines and the rings that bend them onto the shell need few points.
  int lampPoints, lampRings;
  // The bonnet's, boot's and doors' shut lines, 8 mm wide: under a pixel from the chase camera
  // on, where the coarser levels stand in.
  bool shutLines;
};
constexpr Level kFine{24, 0.003f, 20, 12, 10, 8, 12, 8, 16, 2, true};
constexpr Level kCoarse{16, 0.009f, 20, 8, 6, 4, 8, 6, 12, 1, false};
constexpr Level kFar{16, 0.025f, 16, 5, 4, 2, 8, 4, 8, 1, false};

constexpr float kCreaseTurn = 0.6f;  // radians

const Level& LevelOf(Detail d) {
  return d == Detail::Fine ? kFine : d == Detail::Coarse ? kCoarse : kFar;
}

// Column k of n sits at angle -90 + 360 k / n degrees: the first under the car, then the right
// flank, the top and the left flank, each spanning 45 degrees either side of its middle.
enum Chart { kNone = 0, kRightFlank, kTopPanel, kLeftFlank };

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Uv InRect(const dl::Rect& r, float a, float b) {
  return {r.u0 + (r.u1 - r.u0) * Clamp01(a), r.v0 + (r.v1 - r.v0) * Clamp01(b)};
}

class Builder {
 public:
  Builder(const BodyDesign& d, float length, float width, const WheelPlaces& w, Detail detail)
      : d_(d), L_(length), W_(width), w_(w), q_(LevelOf(detail)) {}

  BodyMeshes Build() {
    BodyMeshes out;
    out.roofHeight = d_.roofHeight;
    out.body.writeUv1 = true;
    Shell(out.body);
    const Surface shell(out.body);
    MeshData extra;  // painted parts laid on after the shell, so casts see the shell alone
    Greenhouse(out.glass, extra);
    Accessories(out.matte);
    Lamps(out, shell);
    Trim(out.trim, shell);
    out.body.Append(extra);
    return out;
  }

 private:
  float Z(float t) const { return -L_ / 2 + t * L_; }
  float T(float z) const { return (z + L_ / 2) / L_; }
  float HalfWidth(float t) const { return d_.halfWidth(t) * W_ / 2; }
  float ArchRadius() const { return w_.radius + d_.archGap; }
  // The arch's edge height at z, or -1 away from the wheels.
  float Arch(float z) const {
    float y = -1;
    for (float axle : {w_.front, w_.rear}) {
      const float dz = std::abs(z - axle), r = ArchRadius();
      if (dz < r) y = std::max(y, w_.radius + std::sqrt(r * r - dz * dz) * 1.0f);
    }
    return y;
  }
  float Top(float t) const {
    float y = d_.top(t);
    const float arch = Arch(Z(t));
    return arch > 0 ? std::max(y, arch + 0.08f) : y;
  }
  float Bottom(float t) const {
    const float arch = Arch(Z(t));
    return std::max(d_.bottom(t), arch);
  }

  std::vector<std::array<float, 2>> ShellSection(float t) const {
    const float top = Top(t), bottom = Bottom(t), w = HalfWidth(t);
    const float mid = (top + bottom) / 2, h = (top - bottom) / 2;
    auto pts = Superellipse(0, mid, w, h, d_.squareness, q_.columns);
    for (auto& p : pts) {
      const float up = std::max(0.0f, (p[1] - mid) / h);
      p[0] *= 1 - d_.tumble * up * up;
    }
    return pts;
  }

  std::vector<Section> Needed(const std::vector<Section>& dense, float tolerance) const {
    std::vector<Section> kept;
    for (size_t i : NeededSections(dense, tolerance)) kept.push_back(dense[i]);
    return kept;
  }

  // The level's rounded boxes and tubes; a tube thinner than most keeps its own fewer sides.
  void Box(MeshData& m, V3 centre, V3 half, float exponent) const {
    RoundedBox(m, centre, half, exponent, q_.boxSegments, q_.boxRings);
  }
  void Rod(MeshData& m, const std::vector<V3>& path, float radius, int sides = 10) const {
    Tube(m, path, radius, std::min(sides, q_.tubeSides));
  }

  bool InCabin(float t) const { return t > d_.rearWindow - 0.005f && t < d_.windscreen + 0.005f; }

  void Shell(MeshData& m) {
    // Stations every few centimetres, closer round the arches, and on the greenhouse's ends
    // where the top panel's unwrap stops; then only those the shape needs are kept. Thinning
    // drops stations and moves none, so the step up into each arch stays as wide as the arch's
    // stations make it.
    std::vector<float> ts;
    for (int i = 0; i <= 64; ++i) ts.push_back(static_cast<float>(i) / 64);
    for (float axle : {w_.front, w_.rear})
      for (int i = -10; i <= 10; ++i)
        ts.push_back(T(axle + ArchRadius() * static_cast<float>(i) / 10));
    ts.push_back(d_.rearWindow);
    ts.push_back(d_.windscreen);
    std::sort(ts.begin(), ts.end());
    std::vector<float> fine;
    for (float t : ts)
      if (t >= 0 && t <= 1 && (fine.empty() || t - fine.back() > 0.004f)) fine.push_back(t);
    std::vector<Section> dense;
    std::vector<bool> fixed;
    for (float t : fine) {
      dense.push_back({Z(t), ShellSection(t)});
      fixed.push_back(std::abs(t - d_.rearWindow) < 0.004f || std::abs(t - d_.windscreen) < 0.004f);
    }
    std::vector<float> kept;
    std::vector<Section> sections;
    for (size_t i : NeededSections(dense, q_.tolerance, fixed)) {
      kept.push_back(fine[i]);
      sections.push_back(dense[i]);
    }

    LoftOptions o;
    o.chart = [&](int s, int c) {
      const float t = (kept[static_cast<size_t>(s)] + kept[static_cast<size_t>(s + 1)]) / 2;
      const int eighth = q_.columns / 8;
      if (c >= eighth && c < 3 * eighth) return static_cast<int>(kRightFlank);
      if (c >= 5 * eighth && c < 7 * eighth) return static_cast<int>(kLeftFlank);
      if (c >= 3 * eighth && c < 5 * eighth && !InCabin(t)) return static_cast<int>(kTopPanel);
      return static_cast<int>(kNone);
    };
    o.uv1 = [&](int chart, V3 p) { return Unwrap(chart, p); };
    o.capBulge = 0.03f;
    Loft(m, sections, o);
  }

  Uv Unwrap(int chart, V3 p) const {
    const float t = T(p.z), up = (p.y - dl::kSideLow) / (dl::kSideHigh - dl::kSideLow);
    switch (chart) {
      case kRightFlank:
        return InRect(dl::kRight, t, up);
      case kLeftFlank:
        return InRect(dl::kLeft, t, up);
      case kTopPanel:
        return InRect(dl::kTop, t, (p.x + dl::kTopHalf) / (2 * dl::kTopHalf));
      default:
        return kNeutralUv;
    }
  }

  // The greenhouse's cross-section at t: its base sunk into the shell, its roof line, and the
  // superellipse between them.
  struct Glass {
    float base, roof, half;
  };
  Glass GlassAt(float t) const {
    const float ws = d_.windscreen, rf = d_.roofFront, rr = d_.roofRear, rw = d_.rearWindow;
    const Curve roof{{rw, Top(rw) + 0.02f},
                     {rr, d_.roofHeight},
                     {(rr + rf) / 2, d_.roofHeight + 0.02f},
                     {rf, d_.roofHeight},
                     {ws, Top(ws) + 0.02f}};
    Glass g{Top(t) - 0.07f, roof(t), d_.glassWidth * HalfWidth(t)};
    g.roof = std::max(g.roof, g.base + 0.05f);
    return g;
  }
  std::array<float, 2> GlassPoint(const Glass& g, float angle, float grow) const {
    const float mid = (g.base + g.roof) / 2, h = (g.roof - g.base) / 2 + grow;
    const float c = std::cos(angle), s = std::sin(angle), e = 2 / 3.5f;
    float x = (g.half + grow) * (c < 0 ? -1.0f : 1.0f) * std::pow(std::abs(c), e);
    const float y = mid + h * (s < 0 ? -1.0f : 1.0f) * std::pow(std::abs(s), e);
    x *= 1 - d_.glassTumble * Clamp01((y - g.base) / (g.roof - g.base));
    return {x, y};
  }

  void Greenhouse(MeshData& glass, MeshData& paint) {
    const float from = d_.rearWindow - 0.01f, to = d_.windscreen + 0.01f;
    std::vector<Section> sections;
    constexpr int kStations = 112;
    for (int i = 0; i <= kStations; ++i) {
      const float t = from + (to - from) * static_cast<float>(i) / kStations;
      const Glass g = GlassAt(t);
      Section s{Z(t), {}};
      for (int k = 0; k < q_.glassPoints; ++k)
        s.points.push_back(GlassPoint(
            g, -kPi / 2 + 2 * kPi * static_cast<float>(k) / static_cast<float>(q_.glassPoints), 0));
      sections.push_back(s);
    }
    // Where the roof line turns sharply between two kept stations (onto the windscreen or the
    // rear window of a coarse level), the glass creases: smooth normals would take the steep
    // panes' way over the narrow roof between them.
    const std::vector<Section> kept = Needed(sections, q_.tolerance);
    LoftOptions creased;
    const size_t top = static_cast<size_t>(q_.glassPoints / 2);
    auto slope = [&](size_t s) {
      return std::atan2(kept[s + 1].points[top][1] - kept[s].points[top][1],
                        kept[s + 1].z - kept[s].z);
    };
    for (size_t s = 1; s + 1 < kept.size(); ++s)
      if (std::abs(slope(s) - slope(s - 1)) > kCreaseTurn)
        creased.creaseStations.push_back(static_cast<int>(s));
    Loft(glass, kept, creased);
    if (d_.open) return;

    // The roof: a thin painted shell over the greenhouse's top, unwrapped with the bonnet.
    const int arc = q_.roofPoints;
    const float a0 = 0.45f, a1 = kPi - 0.45f;
    std::vector<Section> roof;
    // Within the greenhouse's length, where the shell's top leaves the unwrap to the roof.
    const float rf = std::min(d_.roofFront + 0.03f, d_.windscreen - 0.01f);
    const float rr = std::max(d_.roofRear - 0.03f, d_.rearWindow + 0.01f);
    for (int i = 0; i <= 64; ++i) {
      const float t = rr + (rf - rr) * static_cast<float>(i) / 64;
      const Glass g = GlassAt(t);
      Section s{Z(t), {}};
      for (int k = 0; k < arc; ++k)
        s.points.push_back(
            GlassPoint(g, a0 + (a1 - a0) * static_cast<float>(k) / (arc - 1), 0.014f));
      for (int k = arc - 1; k >= 0; --k)
        s.points.push_back(
            GlassPoint(g, a0 + (a1 - a0) * static_cast<float>(k) / (arc - 1), -0.004f));
      roof.push_back(s);
    }
    LoftOptions o;
    o.chart = [&](int, int c) {
      return c < arc - 1 ? static_cast<int>(kTopPanel) : static_cast<int>(kNone);
    };
    o.uv1 = [&](int chart, V3 p) { return Unwrap(chart, p); };
    o.creaseColumns = {0, arc - 1, arc, 2 * arc - 1};
    o.bandCaps = true;
    Loft(paint, Needed(roof, q_.tolerance), o);

    // Pillars along the greenhouse's edges: the windscreen's and the rear window's sides.
    for (float side : {-1.0f, 1.0f}) {
      const float edge = side > 0 ? 0.5f : kPi - 0.5f;
      auto along = [&](float ta, float tb) {
        std::vector<V3> path;
        for (int i = 0; i <= q_.tubeSteps; ++i) {
          const float t = ta + (tb - ta) * static_cast<float>(i) / static_cast<float>(q_.tubeSteps);
          auto p = GlassPoint(GlassAt(t), edge, 0.01f);
          path.push_back({p[0], p[1], Z(t)});
        }
        return path;
      };
      Tube(paint, along(d_.roofFront + 0.02f, d_.windscreen - 0.004f), 0.026f, q_.tubeSides);
      Tube(paint, along(d_.rearWindow + 0.004f, d_.roofRear - 0.02f), 0.03f, q_.tubeSides);
    }
  }

  void Accessories(MeshData& m) {
    // Bumpers standing a little proud of each end, and sills between the arches.
    const float noseW = HalfWidth(0.985f), tailW = HalfWidth(0.015f);
    const float noseY = d_.bottom(1) + 0.1f, tailY = d_.bottom(0) + 0.1f;
    Box(m, {0, noseY, L_ / 2 - 0.1f}, {noseW + 0.015f, 0.085f, 0.15f}, 5);
    Box(m, {0, tailY, -L_ / 2 + 0.1f}, {tailW + 0.015f, 0.085f, 0.15f}, 5);
    const float sillFrom = w_.rear + ArchRadius() + 0.04f, sillTo = w_.front - ArchRadius() - 0.04f;
    const float sillT = T((sillFrom + sillTo) / 2);
    for (float side : {-1.0f, 1.0f})
      Box(m, {side * (HalfWidth(sillT) - 0.01f), Bottom(sillT) + 0.05f, (sillFrom + sillTo) / 2},
          {0.045f, 0.055f, (sillTo - sillFrom) / 2}, 5);
    // Mirrors on short stalks at the windscreen's foot.
    {
      const float t = d_.windscreen - 0.03f;
      const Glass g = GlassAt(t);
      const float y = Top(t) + 0.12f, x = g.half * (1 - d_.glassTumble * 0.3f);
      for (float side : {-1.0f, 1.0f}) {
        Box(m, {side * (x + 0.13f), y, Z(t)}, {0.085f, 0.055f, 0.05f}, 4);
        Rod(m, {{side * (x - 0.02f), y - 0.03f, Z(t)}, {side * (x + 0.07f), y - 0.01f, Z(t)}},
            0.015f, 6);
      }
    }
    Wings(m);
    if (d_.scoop) {
      const float t = 0.74f;
      Box(m, {0, Top(t) + 0.02f, Z(t)}, {0.26f, 0.06f, 0.3f}, 4);
    }
    if (d_.bullBar) {
      const float z = L_ / 2 + 0.1f, y0 = d_.bottom(1) + 0.08f, y1 = Top(1) + 0.05f;
      for (float side : {-1.0f, 1.0f})
        Rod(m,
            {{side * 0.45f, y0, z - 0.1f},
             {side * 0.45f, y0, z},
             {side * 0.45f, y1, z},
             {side * 0.4f, y1 + 0.02f, z - 0.12f}},
            0.03f);
      Rod(m, {{-0.45f, y1, z}, {0.45f, y1, z}}, 0.03f);
      Rod(m, {{-0.45f, (y0 + y1) / 2, z}, {0.45f, (y0 + y1) / 2, z}}, 0.025f);
    }
    if (d_.roofRack) {
      const float y = d_.roofHeight + 0.08f;
      const float from = Z(d_.roofRear + 0.02f), to = Z(d_.roofFront - 0.02f);
      const float x = GlassAt((d_.roofFront + d_.roofRear) / 2).half * (1 - d_.glassTumble) * 0.8f;
      for (float side : {-1.0f, 1.0f}) {
        Rod(m, {{side * x, y, from}, {side * x, y, to}}, 0.022f);
        for (float z : {from + 0.05f, to - 0.05f})
          Rod(m, {{side * x, y - 0.09f, z}, {side * x, y, z}}, 0.018f, 6);
      }
    }
  }

  void Wings(MeshData& m) {
    const float tailTop = Top(0.06f);
    switch (d_.wing) {
      case Wing::None:
        break;
      case Wing::Lip:
        Box(m, {0, tailTop + 0.025f, Z(0.035f)}, {HalfWidth(0.05f) * 0.8f, 0.02f, 0.08f}, 4);
        break;
      case Wing::Duck:
        Box(m, {0, tailTop + 0.04f, Z(0.02f)}, {HalfWidth(0.05f) * 0.92f, 0.035f, 0.1f}, 4);
        break;
      case Wing::Roof: {
        const float t = d_.roofRear;
        Box(m, {0, d_.roofHeight + 0.01f, Z(t) - 0.08f},
            {GlassAt(t).half * (1 - d_.glassTumble) * 0.95f, 0.02f, 0.14f}, 4);
        break;
      }
      case Wing::Tall: {
        const float y = tailTop + 0.3f, z = Z(0.07f), half = HalfWidth(0.1f) * 0.92f;
        Box(m, {0, y, z}, {half, 0.022f, 0.17f}, 5);
        for (float side : {-1.0f, 1.0f}) {
          Box(m, {side * half, y + 0.02f, z}, {0.012f, 0.07f, 0.19f}, 6);  // end plates
          Box(m, {side * half * 0.55f, tailTop + 0.13f, z + 0.04f}, {0.018f, 0.16f, 0.05f}, 6);
        }
        break;
      }
      case Wing::RollBar: {
        const float t = d_.rearWindow - 0.04f, y0 = Top(t) - 0.02f, y1 = Top(t) + 0.45f;
        const float x = HalfWidth(t) * 0.82f;
        Rod(m,
            {{-x, y0, Z(t)},
             {-x, y1 - 0.08f, Z(t)},
             {-x + 0.08f, y1, Z(t)},
             {x - 0.08f, y1, Z(t)},
             {x, y1 - 0.08f, Z(t)},
             {x, y0, Z(t)}},
            0.035f);
        break;
      }
    }
    if (d_.open)
      for (float side : {-1.0f, 1.0f}) {
        const float t = d_.roofFront - 0.12f, x = side * 0.38f, y0 = Top(t) - 0.03f,
                    y1 = Top(t) + 0.32f;
        Rod(m,
            {{x - 0.2f, y0, Z(t)},
             {x - 0.2f, y1 - 0.06f, Z(t)},
             {x - 0.14f, y1, Z(t)},
             {x + 0.14f, y1, Z(t)},
             {x + 0.2f, y1 - 0.06f, Z(t)},
             {x + 0.2f, y0, Z(t)}},
            0.025f);
      }
  }

  std::vector<std::array<float, 2>> LampShape(Lamp kind, float cx, float cy, bool head) const {
    switch (kind) {
      case Lamp::Wide:
        return RoundedRect(cx, cy, 0.19f, 0.055f, 4, q_.lampPoints);
      case Lamp::Round:
        return RoundedRect(cx, cy, 0.085f, 0.085f, 2, q_.lampPoints);
      case Lamp::Slim:
        return RoundedRect(cx, cy, 0.22f, head ? 0.035f : 0.028f, 3, q_.lampPoints);
      case Lamp::Square:
        return RoundedRect(cx, cy, 0.1f, head ? 0.085f : 0.12f, 7, q_.lampPoints);
    }
    return {};
  }

  void Lamps(BodyMeshes& out, const Surface& shell) {
    // Headlamps near the nose's top corners, tail lamps near the tail's.
    const float noseW = HalfWidth(0.99f), tailW = HalfWidth(0.01f);
    const float tilt = d_.lampTilt;
    const V3 headDir = Normalized({0, -tilt, -1});
    const float headY =
        Top(1) - (d_.head == Lamp::Round || d_.head == Lamp::Square ? 0.11f : 0.075f);
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (noseW - (d_.head == Lamp::Round ? 0.14f : 0.25f));
      Conform(out.headlights, shell, {0, 0, L_ / 2}, {1, 0, 0}, {0, 1, 0}, headDir,
              LampShape(d_.head, x, headY, true), 0.006f, 0.012f, q_.lampRings);
      if (d_.head == Lamp::Round)  // a second, smaller lamp inboard
        Conform(out.headlights, shell, {0, 0, L_ / 2}, {1, 0, 0}, {0, 1, 0}, headDir,
                RoundedRect(x - side * 0.2f, headY - 0.01f, 0.06f, 0.06f, 2, q_.lampPoints), 0.006f,
                0.012f, q_.lampRings);
      const float tx = side * (tailW - (d_.tail == Lamp::Square ? 0.14f : 0.24f));
      const auto tail = OnTail(
          shell, [&](float ty) { return LampShape(d_.tail, tx, ty, false); },
          Top(0) - (d_.tail == Lamp::Square ? 0.16f : 0.08f));
      for (auto* m : {&out.tailLights, &out.brakeLights})
        Conform(*m, shell, {0, 0, -L_ / 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, tail,
                m == &out.tailLights ? 0.006f : 0.009f, 0.012f, q_.lampRings);
    }
  }

  // The outline `shape(y)` gives, lowered from `y` until every point of it, cast along +z
  // onto the tail, lands on surface that faces the cast (a normal at least 0.3 against it):
  // past the tail's edge a lamp would smear over the deck behind it.
  template <class Shape>
  std::vector<std::array<float, 2>> OnTail(const Surface& shell, Shape shape, float y) const {
    for (float drop = 0; drop < 0.25f; drop += 0.005f) {
      auto outline = shape(y - drop);
      if (std::all_of(outline.begin(), outline.end(), [&](const std::array<float, 2>& p) {
            V3 hit, n;
            return shell.Cast({p[0], p[1], -L_}, {0, 0, 1}, hit, n) && n.z < -0.3f;
          }))
        return outline;
    }
    std::fprintf(stderr, "%s: no place on the tail for its lamps; laid where designed\n", d_.car);
    return shape(y);
  }

  // The bonnet's edge, the boot's, and the doors'.
  void ShutLines(MeshData& m, const Surface& shell) const {
    const V3 down{0, -1, 0}, above{0, 0, 0}, acrossX{1, 0, 0}, alongZ{0, 0, 1};
    const float bonnetRear = Z(d_.windscreen) + 0.06f, bonnetFront = Z(0.985f);
    const float bx = HalfWidth(0.9f) * 0.78f;
    ConformStrip(m, shell, above, acrossX, alongZ, down,
                 {{-bx, bonnetFront}, {-bx, bonnetRear}, {bx, bonnetRear}, {bx, bonnetFront}},
                 0.008f, false);
    if (!d_.bed && d_.rearWindow > 0.12f) {
      const float bootFront = Z(d_.rearWindow) - 0.05f, bootRear = Z(0.02f);
      const float kx = HalfWidth(0.1f) * 0.76f;
      ConformStrip(m, shell, above, acrossX, alongZ, down,
                   {{-kx, bootRear}, {-kx, bootFront}, {kx, bootFront}, {kx, bootRear}}, 0.008f,
                   false);
    }
    const float doorFront = w_.front - ArchRadius() - 0.06f;
    const float doorRear = d_.open || d_.wing == Wing::Lip ? Z(d_.rearWindow) + 0.1f
                                                           : (doorFront + Z(d_.rearWindow)) / 2;
    for (float side : {-1.0f, 1.0f})
      for (float z : {doorFront, doorRear}) {
        const float t = T(z);
        ConformStrip(m, shell, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-side, 0, 0},
                     {{z, Bottom(t) + 0.12f}, {z, Top(t) - 0.03f}}, 0.008f, false);
      }
  }

  void Trim(MeshData& m, const Surface& shell) {
    // The grille between the headlamps, with a number plate below on the bumper line.
    const float gy = Top(1) - 0.13f;
    Conform(m, shell, {0, 0, L_ / 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1},
            RoundedRect(0, gy, HalfWidth(1) * 0.4f, 0.07f, 4, q_.lampPoints), 0.005f, 0.012f,
            q_.lampRings);
    if (q_.shutLines) ShutLines(m, shell);
    const V3 down{0, -1, 0};
    // Through the glass: a dark cabin and the seats' backs.
    const float cabinFront = Z(d_.windscreen) - 0.05f, cabinRear = Z(d_.rearWindow) + 0.05f;
    const float cx = GlassAt((d_.windscreen + d_.rearWindow) / 2).half * 0.95f;
    Conform(m, shell, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, down,
            RoundedRect(0, (cabinFront + cabinRear) / 2, cx, (cabinFront - cabinRear) / 2, 6,
                        q_.lampPoints),
            0.004f, 0.01f, q_.lampRings);
    const float seatT = d_.open ? d_.roofFront - 0.06f : d_.roofFront - 0.14f;
    // Their tops stay under the roof line, however low the car.
    const float seatTop = std::min(Top(seatT) + 0.34f, GlassAt(seatT).roof - 0.1f);
    for (float side : {-1.0f, 1.0f})
      Box(m, {side * 0.36f, (seatTop + Top(seatT) - 0.1f) / 2, Z(seatT)},
          {0.2f, (seatTop - Top(seatT) + 0.1f) / 2, 0.06f}, 4);
    if (d_.bed) {
      const float bedFront = Z(d_.rearWindow) - 0.08f, bedRear = Z(0.03f);
      const float bw = HalfWidth(0.25f) * 0.86f;
      Conform(m, shell, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, down,
              RoundedRect(0, (bedFront + bedRear) / 2, bw, (bedFront - bedRear) / 2, 8,
                          q_.lampPoints * 3 / 2),
              0.005f, 0.012f, q_.lampRings * 2);
    }
  }

  const BodyDesign& d_;
  float L_, W_;
  WheelPlaces w_;
  const Level& q_;
};

}  // namespace

BodyMeshes BuildBody(const BodyDesign& d, float length, float width, const WheelPlaces& wheels,
                     Detail detail) {
  return Builder(d, length, width, wheels, detail).Build();
}

}  // namespace cargen
