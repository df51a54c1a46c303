#pragma once
// The shapes car bodies and their parts are built from: smooth profile curves, lofts of closed
// cross-sections along the car, rounded boxes, tubes swept along a path, and thin pieces laid
// onto a surface already built (lamps, shut lines, grilles), each a closed solid.
#include <functional>
#include <vector>

#include "Mesh.h"

namespace cargen {

// A smooth curve y(x) through points sorted by x, without overshoot between them (monotone
// cubic), flat beyond its ends.
class Curve {
 public:
  Curve() = default;
  Curve(std::initializer_list<std::array<float, 2>> points);
  float operator()(float x) const;

 private:
  std::vector<std::array<float, 2>> p_;
  std::vector<float> m_;
};

// One cross-section of a loft: a closed outline in x, y at `z`, about the section's centre. Every
// section of a loft has the same number of points.
struct Section {
  float z;
  std::vector<std::array<float, 2>> points;
};

struct LoftOptions {
  // Quads on either side of these columns (point indices) or stations get separate normals:
  // the creases.
  std::vector<int> creaseColumns, creaseStations;
  // The chart of the quad between stations s, s + 1 and columns c, c + 1, and the second UV
  // set of a point on that chart. Quads of different charts share no vertices.
  std::function<int(int s, int c)> chart;
  std::function<Uv(int chart, V3 p)> uv1;
  bool capStart = true, capEnd = true;
  float capBulge = 0.02f;  // how far the end caps' centres stand out
  // The sections are bands: the first half of the points runs along one side and the second
  // half back along the other. Their caps join the sides across, as a fan from the centre
  // (which a curved band's centre lies outside of) would fold over itself.
  bool bandCaps = false;
};

void Loft(MeshData& m, const std::vector<Section>& sections, const LoftOptions& o = {});

// Which of `sections` (sorted by z, all with the same number of points) a loft needs: a section
// is left out where the ones kept either side of it, joined straight, pass within `tolerance` of
// every point of it and of every section left out beside it. The ends and the sections `fixed`
// marks are always kept. Sampling a body finely and thinning it so puts its triangles where its
// shape turns.
std::vector<size_t> NeededSections(const std::vector<Section>& sections, float tolerance,
                                   const std::vector<bool>& fixed = {});

// Points round a superellipse of half extents a, b about (cx, cy); exponent 2 is an ellipse,
// larger is squarer. Angle 0 is +x, counter-clockwise. `first` is the angle of point 0.
std::vector<std::array<float, 2>> Superellipse(float cx, float cy, float a, float b, float exponent,
                                               int count, float first = -kPi / 2);
// A closed rounded box: a superellipsoid of half extents `half` about `centre`.
void RoundedBox(MeshData& m, V3 centre, V3 half, float exponent = 6, int segments = 12,
                int rings = 8);
// A closed round tube of `radius` along `path`, capped at both ends.
void Tube(MeshData& m, const std::vector<V3>& path, float radius, int sides = 10);

// A surface to lay parts on: rays against the triangles of `target`.
class Surface {
 public:
  explicit Surface(const MeshData& target) : m_(target) {}
  // The first point of the surface from `from` along `dir`, with its smooth normal.
  bool Cast(V3 from, V3 dir, V3& hit, V3& normal) const;

 private:
  const MeshData& m_;
};

// A thin closed piece laid onto `surface`: the outline (star-shaped about the mean of its
// points) is placed at origin + u * uAxis + v * vAxis and cast along `dir`; the piece stands
// `lift` off the surface and reaches `sink` into it, both along `dir`, so that where the surface
// turns away from the cast its points cannot cross over each other. False when the outline
// misses the surface.
bool Conform(MeshData& m, const Surface& surface, V3 origin, V3 uAxis, V3 vAxis, V3 dir,
             const std::vector<std::array<float, 2>>& outline, float lift = 0.006f,
             float sink = 0.012f, int rings = 4);
// A strip of `width` along a path of u, v points, laid the same way (a loop when `closed`).
bool ConformStrip(MeshData& m, const Surface& surface, V3 origin, V3 uAxis, V3 vAxis, V3 dir,
                  const std::vector<std::array<float, 2>>& path, float width, bool closed,
                  float lift = 0.004f, float sink = 0.01f);

std::vector<std::array<float, 2>> RoundedRect(float cu, float cv, float hu, float hv,
                                              float exponent = 5, int count = 24);

}  // namespace cargen
