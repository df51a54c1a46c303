/*
 * Builds boxes and rings out of flat quads, joins meshes, recomputes smooth normals and writes the
 * result as JSON. The shapes pass their corners and an outward normal to Quad, which adds four
 * fresh vertices and lets Tri settle the winding. Position, normal and both UV arrays grow in
 * step, since one index addresses all four.
 */
#include "Mesh.h"

namespace cargen {

void MeshData::Box(V3 c, V3 size, float turn) {
  V3 h = size * 0.5f;
  // Corners are given as signs of the half size, turned about the centre before being moved to c.
  auto P = [&](float x, float y, float z) { return c + TurnX({x * h.x, y * h.y, z * h.z}, turn); };
  auto N = [&](V3 n) { return TurnX(n, turn); };
  Quad(P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), N({1, 0, 0}));
  Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), N({-1, 0, 0}));
  Quad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), N({0, 1, 0}));
  Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), N({0, -1, 0}));
  Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), N({0, 0, 1}));
  Quad(P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), N({0, 0, -1}));
}

void MeshData::Ring(float x, float width, float inner, float outer, int segments) {
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    V3 r0{0, std::cos(a0), std::sin(a0)}, r1{0, std::cos(a1), std::sin(a1)};
    // Midway between the two edge directions, so each facet is shaded flat.
    V3 rm = (r0 + r1) * 0.5f;
    float l = x - width / 2, r = x + width / 2;
    auto At = [](float px, V3 dir, float rad) { return V3{px, dir.y * rad, dir.z * rad}; };
    Quad(At(l, r0, outer), At(r, r0, outer), At(r, r1, outer), At(l, r1, outer), rm);
    if (inner > 0)
      Quad(At(l, r0, inner), At(l, r1, inner), At(r, r1, inner), At(r, r0, inner), rm * -1);
    // With inner 0 two corners of each side quad coincide, and Tri drops the empty half, leaving a
    // disc of single wedges.
    Quad(At(r, r0, inner), At(r, r0, outer), At(r, r1, outer), At(r, r1, inner), {1, 0, 0});
    Quad(At(l, r0, inner), At(l, r1, inner), At(l, r1, outer), At(l, r0, outer), {-1, 0, 0});
  }
}

void MeshData::Append(const MeshData& o) {
  // Taken before the insert: onto 24 vertices, the other mesh's index 0 becomes 24.
  const int base = static_cast<int>(pos.size());
  pos.insert(pos.end(), o.pos.begin(), o.pos.end());
  nor.insert(nor.end(), o.nor.begin(), o.nor.end());
  uv.insert(uv.end(), o.uv.begin(), o.uv.end());
  uv1.insert(uv1.end(), o.uv1.begin(), o.uv1.end());
  for (int i : o.idx) idx.push_back(base + i);
}

void MeshData::SmoothNormals(size_t firstVertex) {
  for (size_t v = firstVertex; v < nor.size(); ++v) nor[v] = {0, 0, 0};
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    auto a = static_cast<size_t>(idx[t]), b = static_cast<size_t>(idx[t + 1]),
         c = static_cast<size_t>(idx[t + 2]);
    // Only the first corner is tested, so no triangle may mix vertices from before and after
    // firstVertex.
    if (a < firstVertex) continue;
    // Left unnormalized: its length is twice the triangle's area, which gives the weighting.
    V3 f = Cross(pos[b] - pos[a], pos[c] - pos[a]);
    for (size_t v : {a, b, c}) nor[v] = nor[v] + f;
  }
  for (size_t v = firstVertex; v < nor.size(); ++v) nor[v] = Normalized(nor[v]);
}

Json MeshData::ToJson() const {
  // Rounds to four decimals in double, so 0.1f is written as 0.1.
  auto R = [](float v) { return std::round(v * 10000.0) / 10000.0; };
  Json p = Json::array(), n = Json::array(), t = Json::array(), t1 = Json::array(),
       i = Json::array();
  for (auto& v : pos) p.insert(p.end(), {R(v.x), R(v.y), R(v.z)});
  for (auto& v : nor) n.insert(n.end(), {R(v.x), R(v.y), R(v.z)});
  for (auto& v : uv) t.insert(t.end(), {R(v[0]), R(v[1])});
  for (auto& v : uv1) t1.insert(t1.end(), {R(v[0]), R(v[1])});
  for (int k : idx) i.push_back(k);
  Json j = {{"type", "Mesh"}, {"positions", p}, {"normals", n}, {"uv0", t}};
  if (writeUv1) j["uv1"] = t1;
  j["indices"] = i;
  return j;
}

}  // namespace cargen
