#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace cargen {
namespace {

float SignedPow(float v, float e) { return (v < 0 ? -1.0f : 1.0f) * std::pow(std::abs(v), e); }

}  // namespace

Curve::Curve(std::initializer_list<std::array<float, 2>> points) : p_(points) {
  const size_t n = p_.size();
  m_.assign(n, 0);
  if (n < 2) return;
  std::vector<float> d(n - 1);
  for (size_t k = 0; k + 1 < n; ++k) d[k] = (p_[k + 1][1] - p_[k][1]) / (p_[k + 1][0] - p_[k][0]);
  m_[0] = d[0];
  m_[n - 1] = d[n - 2];
  for (size_t k = 1; k + 1 < n; ++k) m_[k] = d[k - 1] * d[k] <= 0 ? 0 : (d[k - 1] + d[k]) / 2;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (d[k] == 0) {
      m_[k] = m_[k + 1] = 0;
      continue;
    }
    const float a = m_[k] / d[k], b = m_[k + 1] / d[k], s = a * a + b * b;
    if (s > 9) {
      const float t = 3 / std::sqrt(s);
      m_[k] = t * a * d[k];
      m_[k + 1] = t * b * d[k];
    }
  }
}

float Curve::operator()(float x) const {
  if (p_.empty()) return 0;
  if (x <= p_.front()[0]) return p_.front()[1];
  if (x >= p_.back()[0]) return p_.back()[1];
  size_t k = 0;
  while (k + 2 < p_.size() && x > p_[k + 1][0]) ++k;
  const float h = p_[k + 1][0] - p_[k][0], t = (x - p_[k][0]) / h;
  const float t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * p_[k][1] + (t3 - 2 * t2 + t) * h * m_[k] +
         (-2 * t3 + 3 * t2) * p_[k + 1][1] + (t3 - t2) * h * m_[k + 1];
}

std::vector<size_t> NeededSections(const std::vector<Section>& sections, float tolerance,
                                   const std::vector<bool>& fixed) {
  const size_t n = sections.size();
  // Whether sections a and b, joined straight, stand in for every section between them.
  auto spans = [&](size_t a, size_t b) {
    const Section &sa = sections[a], &sb = sections[b];
    for (size_t i = a + 1; i < b; ++i) {
      const Section& si = sections[i];
      const float f = sb.z > sa.z ? (si.z - sa.z) / (sb.z - sa.z) : 0.5f;
      for (size_t k = 0; k < si.points.size(); ++k) {
        const float x = sa.points[k][0] + (sb.points[k][0] - sa.points[k][0]) * f;
        const float y = sa.points[k][1] + (sb.points[k][1] - sa.points[k][1]) * f;
        if (std::hypot(si.points[k][0] - x, si.points[k][1] - y) > tolerance) return false;
      }
    }
    return true;
  };
  std::vector<size_t> kept;
  if (n == 0) return kept;
  kept.push_back(0);
  size_t from = 0;
  while (from + 1 < n) {
    size_t to = from + 1;
    while (to + 1 < n && !(to < fixed.size() && fixed[to]) && spans(from, to + 1)) ++to;
    kept.push_back(to);
    from = to;
  }
  return kept;
}

void Loft(MeshData& m, const std::vector<Section>& sections, const LoftOptions& o) {
  const int ns = static_cast<int>(sections.size());
  const int nc = static_cast<int>(sections.front().points.size());
  auto P = [&](int s, int c) {
    const auto& q = sections[static_cast<size_t>(s)].points[static_cast<size_t>((c + nc) % nc)];
    return V3{q[0], q[1], sections[static_cast<size_t>(s)].z};
  };
  std::vector<V3> centre(static_cast<size_t>(ns));
  for (int s = 0; s < ns; ++s) {
    V3 c{0, 0, 0};
    for (int k = 0; k < nc; ++k) c = c + P(s, k);
    centre[static_cast<size_t>(s)] = c * (1.0f / static_cast<float>(nc));
  }
  auto bandC = [&](int qc) {
    int best = -1, last = -1;
    for (int k : o.creaseColumns) {
      if (k <= qc) best = std::max(best, k);
      last = std::max(last, k);
    }
    return best < 0 ? last : best;
  };
  auto bandS = [&](int qs) {
    return static_cast<int>(std::count_if(o.creaseStations.begin(), o.creaseStations.end(),
                                          [&](int k) { return k <= qs; }));
  };
  auto chartOf = [&](int qs, int qc) { return o.chart ? o.chart(qs, qc) : 0; };

  // Which way the sections run round (shoelace), so every quad can be turned outwards.
  std::vector<float> turn(static_cast<size_t>(ns));
  for (int s = 0; s < ns; ++s) {
    float area = 0;
    for (int k = 0; k < nc; ++k) {
      V3 a = P(s, k), b = P(s, k + 1);
      area += a.x * b.y - b.x * a.y;
    }
    turn[static_cast<size_t>(s)] = area >= 0 ? 1.0f : -1.0f;
  }
  // The winding that faces out follows from the way the outline runs round and the way the
  // stations run along: deciding it per quad would flip quads standing across the loft (the
  // arches' walls).
  const float zStep = sections.back().z > sections.front().z ? 1.0f : -1.0f;
  // Face normals of the quads.
  std::vector<V3> face(static_cast<size_t>((ns - 1) * nc));
  std::map<std::tuple<int, int, int, int>, V3> normals;
  for (int qs = 0; qs + 1 < ns; ++qs)
    for (int qc = 0; qc < nc; ++qc) {
      V3 a = P(qs, qc), b = P(qs, qc + 1), c = P(qs + 1, qc + 1), d = P(qs + 1, qc);
      const float sign = turn[static_cast<size_t>(qs)] * zStep;
      const V3 f = Cross(b - a, d - a) * (0.5f * sign) + Cross(d - c, b - c) * (0.5f * sign);
      face[static_cast<size_t>(qs * nc + qc)] = f;
      const int bc = bandC(qc), bs = bandS(qs);
      for (auto [s, k] : {std::pair{qs, qc}, {qs, qc + 1}, {qs + 1, qc + 1}, {qs + 1, qc}}) {
        V3& n = normals[{s, (k + nc) % nc, bc, bs}];
        n = n + f;
      }
    }
  std::map<std::tuple<int, int, int, int, int>, int> vertices;
  auto V = [&](int s, int c, int chart, int bc, int bs) {
    c = (c + nc) % nc;
    auto key = std::tuple{s, c, chart, bc, bs};
    auto it = vertices.find(key);
    if (it != vertices.end()) return it->second;
    V3 p = P(s, c);
    Uv second = o.uv1 ? o.uv1(chart, p) : kNeutralUv;
    int i = m.Vertex(p, Normalized(normals[{s, c, bc, bs}]), static_cast<float>(c) / nc,
                     static_cast<float>(s) / static_cast<float>(ns - 1), second);
    vertices.emplace(key, i);
    return i;
  };
  for (int qs = 0; qs + 1 < ns; ++qs)
    for (int qc = 0; qc < nc; ++qc) {
      const int ch = chartOf(qs, qc), bc = bandC(qc), bs = bandS(qs);
      int i00 = V(qs, qc, ch, bc, bs), i01 = V(qs, qc + 1, ch, bc, bs),
          i11 = V(qs + 1, qc + 1, ch, bc, bs), i10 = V(qs + 1, qc, ch, bc, bs);
      const bool flip = turn[static_cast<size_t>(qs)] * zStep < 0;
      m.Wind(i00, flip ? i11 : i01, flip ? i01 : i11);
      m.Wind(i00, flip ? i10 : i11, flip ? i11 : i10);
    }

  // End caps: a fan from the section's centre, a little proud, or for bands quads across them;
  // flat normals of their own.
  auto cap = [&](int s, float side) {
    const size_t first = m.pos.size();
    V3 c = centre[static_cast<size_t>(s)] + V3{0, 0, side * o.capBulge};
    const int mid = o.bandCaps ? -1 : m.Vertex(c, {0, 0, side}, 0.5f, 0.5f);
    std::vector<int> ring;
    for (int k = 0; k < nc; ++k) ring.push_back(m.Vertex(P(s, k), {0, 0, side}, 0, 0));
    const size_t firstIndex = m.idx.size();
    const V3 out{0, 0, side};
    if (o.bandCaps)
      for (int k = 0; k + 1 < nc / 2; ++k) {
        const int a = ring[static_cast<size_t>(k)], b = ring[static_cast<size_t>(k + 1)],
                  c = ring[static_cast<size_t>(nc - 2 - k)],
                  d = ring[static_cast<size_t>(nc - 1 - k)];
        m.Tri(a, b, c, out);
        m.Tri(a, c, d, out);
      }
    else
      for (int k = 0; k < nc; ++k)
        m.Tri(mid, ring[static_cast<size_t>(k)], ring[static_cast<size_t>((k + 1) % nc)], out);
    for (size_t v = first; v < m.pos.size(); ++v) m.nor[v] = {0, 0, 0};
    for (size_t t = firstIndex; t < m.idx.size(); t += 3) {
      auto a = static_cast<size_t>(m.idx[t]), b = static_cast<size_t>(m.idx[t + 1]),
           cc = static_cast<size_t>(m.idx[t + 2]);
      V3 f = Cross(m.pos[b] - m.pos[a], m.pos[cc] - m.pos[a]);
      for (size_t v : {a, b, cc}) m.nor[v] = m.nor[v] + f;
    }
    for (size_t v = first; v < m.pos.size(); ++v) m.nor[v] = Normalized(m.nor[v]);
  };
  if (o.capStart) cap(0, sections.front().z < sections.back().z ? -1.0f : 1.0f);
  if (o.capEnd) cap(ns - 1, sections.front().z < sections.back().z ? 1.0f : -1.0f);
}

std::vector<std::array<float, 2>> Superellipse(float cx, float cy, float a, float b, float exponent,
                                               int count, float first) {
  std::vector<std::array<float, 2>> pts;
  for (int k = 0; k < count; ++k) {
    const float th = first + 2 * kPi * static_cast<float>(k) / static_cast<float>(count);
    pts.push_back({cx + a * SignedPow(std::cos(th), 2 / exponent),
                   cy + b * SignedPow(std::sin(th), 2 / exponent)});
  }
  return pts;
}

std::vector<std::array<float, 2>> RoundedRect(float cu, float cv, float hu, float hv,
                                              float exponent, int count) {
  return Superellipse(cu, cv, hu, hv, exponent, count, 0);
}

void RoundedBox(MeshData& m, V3 centre, V3 half, float exponent, int segments, int rings) {
  const size_t first = m.pos.size();
  const float e = 2 / exponent;
  const int bottom = m.Vertex(centre + V3{0, -half.y, 0}, {0, -1, 0}, 0.5f, 0);
  std::vector<int> grid;
  for (int r = 1; r < rings; ++r) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int k = 0; k < segments; ++k) {
      const float th = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
      const float cp = SignedPow(std::cos(phi), e);
      V3 p{half.x * cp * SignedPow(std::cos(th), e), half.y * SignedPow(std::sin(phi), e),
           half.z * cp * SignedPow(std::sin(th), e)};
      grid.push_back(m.Vertex(centre + p, {0, 1, 0}, static_cast<float>(k) / segments,
                              static_cast<float>(r) / rings));
    }
  }
  const int top = m.Vertex(centre + V3{0, half.y, 0}, {0, 1, 0}, 0.5f, 1);
  auto G = [&](int r, int k) {
    return grid[static_cast<size_t>((r - 1) * segments + (k + segments) % segments)];
  };
  auto out = [&](int a, int b, int c) {
    return (m.pos[static_cast<size_t>(a)] + m.pos[static_cast<size_t>(b)] +
            m.pos[static_cast<size_t>(c)]) *
               (1.0f / 3) -
           centre;
  };
  for (int k = 0; k < segments; ++k) {
    m.Tri(bottom, G(1, k), G(1, k + 1), {0, -1, 0});
    m.Tri(top, G(rings - 1, k), G(rings - 1, k + 1), {0, 1, 0});
    for (int r = 1; r + 1 < rings; ++r) {
      m.Tri(G(r, k), G(r, k + 1), G(r + 1, k + 1), out(G(r, k), G(r, k + 1), G(r + 1, k + 1)));
      m.Tri(G(r, k), G(r + 1, k + 1), G(r + 1, k), out(G(r, k), G(r + 1, k + 1), G(r + 1, k)));
    }
  }
  m.SmoothNormals(first);
}

void Tube(MeshData& m, const std::vector<V3>& path, float radius, int sides) {
  const size_t n = path.size();
  std::vector<V3> tangent(n), normal(n);
  for (size_t i = 0; i < n; ++i)
    tangent[i] = Normalized(path[std::min(i + 1, n - 1)] - path[i == 0 ? 0 : i - 1]);
  // A frame carried along the path, so the tube does not twist.
  V3 ref = std::abs(tangent[0].y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
  normal[0] = Normalized(Cross(tangent[0], ref));
  for (size_t i = 1; i < n; ++i) {
    V3 b = Cross(tangent[i], normal[i - 1]);
    normal[i] = Normalized(Cross(b, tangent[i]));
  }
  std::vector<int> rings;
  for (size_t i = 0; i < n; ++i) {
    const V3 b = Cross(tangent[i], normal[i]);
    for (int k = 0; k < sides; ++k) {
      const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
      const V3 d = normal[i] * std::cos(a) + b * std::sin(a);
      rings.push_back(m.Vertex(path[i] + d * radius, d, static_cast<float>(k) / sides,
                               static_cast<float>(i) / static_cast<float>(n - 1)));
    }
  }
  auto R = [&](size_t i, int k) {
    return rings[i * static_cast<size_t>(sides) + static_cast<size_t>((k + sides) % sides)];
  };
  for (size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < sides; ++k) {
      const int a = R(i, k), b = R(i, k + 1), c = R(i + 1, k + 1), d = R(i + 1, k);
      const V3 out = (m.pos[static_cast<size_t>(a)] + m.pos[static_cast<size_t>(c)]) * 0.5f -
                     (path[i] + path[i + 1]) * 0.5f;
      m.Tri(a, b, c, out);
      m.Tri(a, c, d, out);
    }
  for (size_t end : {size_t{0}, n - 1}) {
    const V3 t = end == 0 ? tangent[0] * -1 : tangent[n - 1];
    const int mid = m.Vertex(path[end], t, 0.5f, 0.5f);
    std::vector<int> ring;
    for (int k = 0; k < sides; ++k)
      ring.push_back(m.Vertex(m.pos[static_cast<size_t>(R(end, k))], t, 0, 0));
    for (int k = 0; k < sides; ++k)
      m.Tri(mid, ring[static_cast<size_t>(k)], ring[static_cast<size_t>((k + 1) % sides)], t);
  }
}

bool Surface::Cast(V3 from, V3 dir, V3& hit, V3& normal) const {
  float best = 1e30f;
  bool found = false;
  for (size_t t = 0; t + 2 < m_.idx.size(); t += 3) {
    const auto ia = static_cast<size_t>(m_.idx[t]), ib = static_cast<size_t>(m_.idx[t + 1]),
               ic = static_cast<size_t>(m_.idx[t + 2]);
    const V3 a = m_.pos[ia], e1 = m_.pos[ib] - a, e2 = m_.pos[ic] - a;
    const V3 p = Cross(dir, e2);
    const float det = Dot(e1, p);
    if (std::abs(det) < 1e-12f) continue;
    const float inv = 1 / det;
    const V3 s = from - a;
    const float u = Dot(s, p) * inv;
    if (u < 0 || u > 1) continue;
    const V3 q = Cross(s, e1);
    const float v = Dot(dir, q) * inv;
    if (v < 0 || u + v > 1) continue;
    const float d = Dot(e2, q) * inv;
    if (d <= 0 || d >= best) continue;
    best = d;
    found = true;
    hit = from + dir * d;
    normal = Normalized(m_.nor[ia] * (1 - u - v) + m_.nor[ib] * u + m_.nor[ic] * v);
  }
  return found;
}

namespace {

// A point of a laid piece: on its top face and on its bottom face.
struct Laid {
  V3 top, bottom;
};

bool Lay(const Surface& surface, V3 origin, V3 uAxis, V3 vAxis, V3 dir, float u, float v,
         float lift, float sink, Laid& out) {
  V3 hit, n;
  const V3 at = origin + uAxis * u + vAxis * v;
  if (!surface.Cast(at - dir * 2.0f, dir, hit, n)) return false;
  // Steps along the cast keep every point on its own line of the cast, in the order the outline
  // gives, and both faces the surface's own shape.
  out = {hit - dir * lift, hit + dir * sink};
  return true;
}

// Turns the piece made of the triangles from `firstIndex` on inside out when it encloses a
// negative volume, then gives its vertices (from `firstVertex` on) the normals of its own
// faces. A piece wound the same way throughout by its topology faces out once the whole of it is
// turned the right way; deciding per triangle would turn some against their neighbours where the
// surface under them is steep, and the surface's normals can disagree with a thin piece's faces
// where it bends over a crease.
void FaceOut(MeshData& m, size_t firstVertex, size_t firstIndex) {
  double volume = 0;
  for (size_t t = firstIndex; t + 2 < m.idx.size(); t += 3) {
    const V3 a = m.pos[static_cast<size_t>(m.idx[t])], b = m.pos[static_cast<size_t>(m.idx[t + 1])],
             c = m.pos[static_cast<size_t>(m.idx[t + 2])];
    volume += Dot(a, Cross(b, c));
  }
  if (volume < 0)
    for (size_t t = firstIndex; t + 2 < m.idx.size(); t += 3) std::swap(m.idx[t + 1], m.idx[t + 2]);
  m.SmoothNormals(firstVertex);
}

// A quad a b c d, in order round its edge, as two triangles wound that way.
void WindQuad(MeshData& m, int a, int b, int c, int d) {
  m.Wind(a, b, c);
  m.Wind(a, c, d);
}

// A quad of four vertices of its own, so that its normals stay its own: a crease round it.
void FlatQuad(MeshData& m, V3 a, V3 b, V3 c, V3 d) {
  const int i0 = m.Vertex(a, {}, 0, 0), i1 = m.Vertex(b, {}, 1, 0), i2 = m.Vertex(c, {}, 1, 1),
            i3 = m.Vertex(d, {}, 0, 1);
  WindQuad(m, i0, i1, i2, i3);
}

}  // namespace

bool Conform(MeshData& m, const Surface& surface, V3 origin, V3 uAxis, V3 vAxis, V3 dir,
             const std::vector<std::array<float, 2>>& outline, float lift, float sink, int rings) {
  const size_t n = outline.size();
  float cu = 0, cv = 0;
  for (auto& p : outline) {
    cu += p[0] / static_cast<float>(n);
    cv += p[1] / static_cast<float>(n);
  }
  Laid centre;
  if (!Lay(surface, origin, uAxis, vAxis, dir, cu, cv, lift, sink, centre)) return false;
  std::vector<Laid> laid;  // ring by ring from the inside out
  for (int r = 1; r <= rings; ++r)
    for (auto& p : outline) {
      const float f = static_cast<float>(r) / static_cast<float>(rings);
      Laid l;
      if (!Lay(surface, origin, uAxis, vAxis, dir, cu + (p[0] - cu) * f, cv + (p[1] - cv) * f, lift,
               sink, l))
        return false;
      laid.push_back(l);
    }
  auto L = [&](int r, size_t k) -> const Laid& {
    return laid[static_cast<size_t>(r - 1) * n + k % n];
  };
  // The two faces, wound round the outline's way on top and the other way underneath, and the
  // rim between them, wound to meet both.
  const size_t firstVertex = m.pos.size(), firstIndex = m.idx.size();
  for (int side = 0; side < 2; ++side) {
    const bool top = side == 0;
    const int mid = m.Vertex(top ? centre.top : centre.bottom, {}, 0.5f, 0.5f);
    std::vector<int> idx;
    for (int r = 1; r <= rings; ++r)
      for (size_t k = 0; k < n; ++k)
        idx.push_back(m.Vertex(top ? L(r, k).top : L(r, k).bottom, {}, 0, 0));
    auto I = [&](int r, size_t k) { return idx[static_cast<size_t>(r - 1) * n + k % n]; };
    auto face = [&](int a, int b, int c) { top ? m.Wind(a, b, c) : m.Wind(a, c, b); };
    for (size_t k = 0; k < n; ++k) {
      face(mid, I(1, k), I(1, k + 1));
      // Each quad between two rings split along its shorter diagonal: towards a long outline's
      // tips the other makes slivers, whose faces tilt far from the surface where it curves.
      for (int r = 1; r < rings; ++r) {
        const int a = I(r, k), b = I(r + 1, k), c = I(r + 1, k + 1), d = I(r, k + 1);
        auto at = [&](int i) { return m.pos[static_cast<size_t>(i)]; };
        if (Length(at(c) - at(a)) <= Length(at(d) - at(b))) {
          face(a, b, c);
          face(a, c, d);
        } else {
          face(a, b, d);
          face(b, c, d);
        }
      }
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const Laid &a = L(rings, k), &b = L(rings, k + 1);
    FlatQuad(m, b.top, a.top, a.bottom, b.bottom);
  }
  FaceOut(m, firstVertex, firstIndex);
  return true;
}

namespace {

// Points put into the stretch from `a` to `b` (laid at `la` and `lb`) wherever the surface bows
// away from the straight line between them by more than three quarters of the strip's `lift` off
// it: a strip's pieces are straight, and over a curved deck they would cut under it and show only
// at their ends. Each stretch is halved at most `depth` times.
void Refine(const Surface& surface, V3 origin, V3 uAxis, V3 vAxis, V3 dir, std::array<float, 2> a,
            V3 la, std::array<float, 2> b, V3 lb, float lift, float sink, int depth,
            std::vector<std::array<float, 2>>& out) {
  const std::array<float, 2> mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
  Laid lm;
  if (depth == 0 || !Lay(surface, origin, uAxis, vAxis, dir, mid[0], mid[1], lift, sink, lm) ||
      Length(lm.top - (la + lb) * 0.5f) <= lift * 0.75f)
    return;
  Refine(surface, origin, uAxis, vAxis, dir, a, la, mid, lm.top, lift, sink, depth - 1, out);
  out.push_back(mid);
  Refine(surface, origin, uAxis, vAxis, dir, mid, lm.top, b, lb, lift, sink, depth - 1, out);
}

}  // namespace

bool ConformStrip(MeshData& m, const Surface& surface, V3 origin, V3 uAxis, V3 vAxis, V3 dir,
                  const std::vector<std::array<float, 2>>& given, float width, bool closed,
                  float lift, float sink) {
  std::vector<std::array<float, 2>> path;
  {
    std::vector<V3> laid(given.size());
    for (size_t i = 0; i < given.size(); ++i) {
      Laid l;
      if (!Lay(surface, origin, uAxis, vAxis, dir, given[i][0], given[i][1], lift, sink, l))
        return false;
      laid[i] = l.top;
    }
    for (size_t i = 0; i < given.size(); ++i) {
      path.push_back(given[i]);
      const size_t j = i + 1 == given.size() ? 0 : i + 1;
      if (j != 0 || closed)
        Refine(surface, origin, uAxis, vAxis, dir, given[i], laid[i], given[j], laid[j], lift, sink,
               5, path);
    }
  }
  const size_t n = path.size();
  std::vector<Laid> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    const auto& prev = path[i == 0 ? (closed ? n - 1 : 0) : i - 1];
    const auto& next = path[i + 1 == n ? (closed ? 0 : n - 1) : i + 1];
    float tu = next[0] - prev[0], tv = next[1] - prev[1];
    const float l = std::max(std::hypot(tu, tv), 1e-6f);
    const float qu = -tv / l * width / 2, qv = tu / l * width / 2;
    if (!Lay(surface, origin, uAxis, vAxis, dir, path[i][0] + qu, path[i][1] + qv, lift, sink,
             left[i]) ||
        !Lay(surface, origin, uAxis, vAxis, dir, path[i][0] - qu, path[i][1] - qv, lift, sink,
             right[i]))
      return false;
  }
  // Each face of the strip wound round its edge in the order that meets its neighbours: the
  // top runs left, right, on, the bottom the other way, and the sides and end caps between.
  // Top and bottom are smooth along the strip, sides and caps flat.
  const size_t firstVertex = m.pos.size(), firstIndex = m.idx.size();
  std::vector<int> top, bottom;
  for (size_t i = 0; i < n; ++i)
    for (const Laid* l : {&left[i], &right[i]}) {
      top.push_back(m.Vertex(l->top, {}, 0, 0));
      bottom.push_back(m.Vertex(l->bottom, {}, 0, 0));
    }
  auto at = [](const std::vector<int>& v, size_t i, int r) {
    return v[2 * i + static_cast<size_t>(r)];
  };
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const size_t j = (i + 1) % n;
    WindQuad(m, at(top, i, 0), at(top, i, 1), at(top, j, 1), at(top, j, 0));
    WindQuad(m, at(bottom, i, 0), at(bottom, j, 0), at(bottom, j, 1), at(bottom, i, 1));
    FlatQuad(m, left[i].top, left[j].top, left[j].bottom, left[i].bottom);
    FlatQuad(m, right[j].top, right[i].top, right[i].bottom, right[j].bottom);
  }
  if (!closed) {
    FlatQuad(m, right[0].top, left[0].top, left[0].bottom, right[0].bottom);
    FlatQuad(m, left[n - 1].top, right[n - 1].top, right[n - 1].bottom, left[n - 1].bottom);
  }
  FaceOut(m, firstVertex, firstIndex);
  return true;
}

}  // namespace cargen
