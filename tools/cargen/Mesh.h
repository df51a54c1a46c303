#pragma once
// The generator's mesh: positions, normals, two UV sets and triangles, written in the content's
// mesh format. Front faces have (b - a) x (c - a) along the outward normal.
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace cargen {

using Json = nlohmann::ordered_json;

constexpr float kPi = 3.14159265f;

struct V3 {
  float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalized(V3 a) {
  float l = Length(a);
  return l > 1e-12f ? a * (1 / l) : V3{0, 1, 0};
}
// About the x axis (the axle), by `a` radians.
inline V3 TurnX(V3 v, float a) {
  float c = std::cos(a), s = std::sin(a);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}

using Uv = std::array<float, 2>;

// Where the body's second UV set puts surfaces that no decal covers: a corner every decal
// leaves mid grey.
constexpr Uv kNeutralUv{0.004f, 0.004f};

struct MeshData {
  std::vector<V3> pos, nor;
  std::vector<Uv> uv, uv1;
  std::vector<int> idx;
  bool writeUv1 = false;  // the body's meshes carry the decal unwrap

  int Vertex(V3 p, V3 n, float u, float v, Uv second = kNeutralUv) {
    pos.push_back(p);
    nor.push_back(n);
    uv.push_back({u, v});
    uv1.push_back(second);
    return static_cast<int>(pos.size()) - 1;
  }
  // A triangle turned to face `outward`; one with no area is left out.
  void Tri(int a, int b, int c, V3 outward) {
    V3 f = Cross(pos[static_cast<size_t>(b)] - pos[static_cast<size_t>(a)],
                 pos[static_cast<size_t>(c)] - pos[static_cast<size_t>(a)]);
    if (Length(f) < 1e-9f) return;
    if (Dot(f, outward) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  // A triangle wound as given; one with no area is left out.
  void Wind(int a, int b, int c) {
    V3 f = Cross(pos[static_cast<size_t>(b)] - pos[static_cast<size_t>(a)],
                 pos[static_cast<size_t>(c)] - pos[static_cast<size_t>(a)]);
    if (Length(f) >= 1e-9f) idx.insert(idx.end(), {a, b, c});
  }
  // A flat quad a b c d (in order round its edge) facing `n`.
  void Quad(V3 a, V3 b, V3 c, V3 d, V3 n) {
    int i0 = Vertex(a, n, 0, 0), i1 = Vertex(b, n, 1, 0), i2 = Vertex(c, n, 1, 1),
        i3 = Vertex(d, n, 0, 1);
    Tri(i0, i1, i2, n);
    Tri(i0, i2, i3, n);
  }
  // A box turned about the x axis by `turn` radians around its centre.
  void Box(V3 c, V3 size, float turn = 0);
  // A tube along the x axis from radius `inner` to `outer` (inner 0: a solid disc).
  void Ring(float x, float width, float inner, float outer, int segments);
  void Append(const MeshData& o);
  // Smooth normals from the triangles around each vertex, weighted by area.
  void SmoothNormals(size_t firstVertex = 0);

  Json ToJson() const;
};

}  // namespace cargen
