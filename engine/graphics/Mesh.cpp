/*
 * Builds triangle meshes from parametric shapes or from JSON lists, and derives bounds, normals
 * and change notices from them. The shapes append to a Builder, mostly through Grid, which samples
 * a surface function and joins the samples with quads. FromJson either picks a shape or checks the
 * raw lists against each other before it returns a mesh. The geometry vectors are public, so code
 * that edits them in place must call MarkChanged itself for the revision and the watchers to
 * follow; ComputeNormals does so on its own.
 */
#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/graphics/JsonValues.h"

namespace vx {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
  Mesh m;
  // Pushes to the four attribute lists together, which keeps them the same length, and returns the
  // new vertex's index for use in Tri and Quad.
  std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uv0.push_back(uv);
    m.uv1.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  }
  // Front faces have (b - a) x (c - a) along their outward normal.
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // The corners go round the edge in order and the split runs along a-c, so 0, 1, 2, 3 becomes the
  // triangles 0, 1, 2 and 0, 2, 3.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A grid of (cols+1) x (rows+1) vertices from `at(u, v)` (u, v in 0..1), quads joined.
  // `outwardAlongV`: the surface's outside is (dv x du) when true, (du x dv) when false.
  template <class At>
  void Grid(int cols, int rows, At at, bool outwardAlongV = false) {
    // The grid's indices are offset by the vertices already there, so it can be appended to other
    // geometry.
    auto first = static_cast<std::uint32_t>(m.positions.size());
    // Both loops include the last step. On a closed surface the first and last columns share
    // positions but have u = 0 and u = 1, so the texture does not run backwards across the seam.
    // cols and rows must be at least 1, or the divisions below give NaN; the shapes clamp their
    // counts for this.
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= cols; ++c) {
        float u = static_cast<float>(c) / static_cast<float>(cols);
        float v = static_cast<float>(r) / static_cast<float>(rows);
        auto [p, n] = at(u, v);
        Vertex(p, n, {u, v});
      }
    // Row by row: with cols = 4 a row has 5 vertices, so idx(1, 2) is first + 11.
    auto idx = [&](int c, int r) { return first + static_cast<std::uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (outwardAlongV)
          Quad(idx(c, r), idx(c, r + 1), idx(c + 1, r + 1), idx(c + 1, r));
        else
          Quad(idx(c, r), idx(c + 1, r), idx(c + 1, r + 1), idx(c, r + 1));
      }
  }
};

struct PN {
  Vec3 p, n;
};

// Returns true with an empty `out` when the member is absent, so callers tell an optional list by
// empty(). False means the error has been reported.
bool ReadFloatList(const Json& j, const char* name, std::size_t group, std::vector<float>& out,
                   BindContext& ctx) {
  out.clear();
  if (!j.contains(name)) return true;
  const Json& a = j[name];
  if (!a.is_array() || a.size() % group != 0) {
    ctx.Error(std::string("\"") + name + "\" must be a list of numbers in groups of " +
              std::to_string(group));
    return false;
  }
  // Checked before the reserve, so an oversized list costs no further memory here.
  if (a.size() / group > Mesh::kMaxVertices) {
    ctx.Error(std::string("\"") + name + "\" has more than " + std::to_string(Mesh::kMaxVertices) +
              " entries");
    return false;
  }
  out.reserve(a.size());
  for (const auto& v : a) {
    if (!v.is_number()) {
      ctx.Error(std::string("\"") + name + "\" holds something that is not a number");
      return false;
    }
    // The finite check follows the narrowing to float, because a number such as 1e39 is finite as
    // a double but beyond the range of a float.
    float f = v.get<float>();
    if (!std::isfinite(f)) {
      ctx.Error(std::string("\"") + name + "\" holds a number that is not finite");
      return false;
    }
    out.push_back(f);
  }
  return true;
}

}  // namespace

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  // Starts from a real vertex: starting from zero would pull the origin into the box, and x values
  // of 5 to 7 would give 0 to 7. The result is not cached, so each call walks the vertices.
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

bool Mesh::Valid(std::string* why) const {
  auto fail = [&](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  const std::size_t n = positions.size();
  if (normals.size() != n) return fail("normals do not match the positions");
  if (uv0.size() != n) return fail("uv0 does not match the positions");
  if (uv1.size() != n) return fail("uv1 does not match the positions");
  if (indices.size() % 3 != 0) return fail("the index count is not a multiple of three");
  for (std::uint32_t i : indices)
    if (i >= n) return fail("index " + std::to_string(i) + " names no vertex");
  return true;
}

void Mesh::ComputeNormals() {
  // Clears old normals too, since the loop below adds to what is there.
  normals.assign(positions.size(), Vec3{});
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // Makes it usable on a mesh that Valid would refuse: triangles naming a missing vertex are
    // left out, and the loop condition drops an incomplete last one.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the triangle's area, which gives the weighting:
    // right-angled legs of 1 and 1 add a vector of length 1, legs of 2 and 2 one of length 4.
    // Normalizing must wait until the sums are complete.
    Vec3 n = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) n = n.Normalized();
  MarkChanged();
}

void Mesh::MarkChanged() {
  ++revision_;
  // One pass both notifies and prunes: erase_if calls the predicate once per entry, a living list
  // receives the mesh and an expired one is removed. Two changes put the mesh on a list twice. The
  // lists hold plain pointers, which do not keep the mesh alive.
  std::erase_if(watchers_.lists, [&](const std::weak_ptr<ChangeList>& w) {
    const auto list = w.lock();
    if (list) list->push_back(this);
    return !list;
  });
}

void Mesh::Watch(const std::shared_ptr<ChangeList>& list) const {
  bool watching = false;
  // Drops expired lists while looking for this one. watchers_ is mutable, so a const mesh can be
  // watched.
  std::erase_if(watchers_.lists, [&](const std::weak_ptr<ChangeList>& w) {
    const auto l = w.lock();
    watching = watching || l == list;
    return !l;
  });
  if (!watching) watchers_.lists.push_back(list);
}

Mesh Mesh::Box(Vec3 size) {
  Builder b;
  Vec3 h = size * 0.5f;
  // Each face: its normal, and two axes spanning it so that (u x v) = normal.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  // Each face gets four vertices of its own, 24 in total, because shared corners could not hold
  // three different normals.
  for (const Face& f : faces) {
    // For size (2, 4, 6), h is (1, 2, 3), so the top face has its centre at (0, 2, 0) and reaches
    // 1 along x and 3 along z.
    Vec3 c = Vec3::Scale(f.n, h);
    Vec3 u = Vec3::Scale(f.u, h), v = Vec3::Scale(f.v, h);
    auto a = b.Vertex(c - u - v, f.n, {0, 0});
    auto bb = b.Vertex(c - u + v, f.n, {0, 1});
    auto cc = b.Vertex(c + u + v, f.n, {1, 1});
    auto d = b.Vertex(c + u - v, f.n, {1, 0});
    // The first edge runs along v, so the front side is v x u: for the +X face, Y x Z = X, which
    // is outward.
    b.Quad(a, bb, cc, d);
  }
  // b.m is a member, not a local variable, so a plain return would copy the vertex lists.
  return std::move(b.m);
}

Mesh Mesh::Plane(float width, float depth, int cells) {
  Builder b;
  cells = std::max(cells, 1);
  // u runs along +X and v along +Z, so du x dv points down; passing true turns the faces up.
  b.Grid(
      cells, cells,
      [&](float u, float v) {
        return PN{{(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}};
      },
      true);
  return std::move(b.m);
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
  Builder b;
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  b.Grid(segments, rings, [&](float u, float v) {
    // Row 0 is the south pole and the last row the north pole; u = 0.25, v = 0.5 gives the normal
    // (1, 0, 0). Each pole is a full row of vertices at practically one point, so that each can
    // have its own u.
    float lon = u * 2 * kPi, lat = (v - 0.5f) * kPi;
    Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
    return PN{n * radius, n};
  });
  return std::move(b.m);
}

namespace {
// The disc has its own rim vertices, because the side's normals point outwards and the cap's up or
// down. It uses the same angles as the side in Cylinder, so the two rims meet.
void Cap(Builder& b, float y, float radius, int segments, bool top) {
  Vec3 n{0, top ? 1.0f : -1.0f, 0};
  auto centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  auto first = static_cast<std::uint32_t>(b.m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
    b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, n,
             {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) {
    auto i = first + static_cast<std::uint32_t>(s);
    // The angle goes from +Z towards +X, and Z x X = +Y, so this order faces up and the bottom
    // needs the reverse.
    if (top)
      b.Tri(centre, i, i + 1);
    else
      b.Tri(centre, i + 1, i);
  }
}
}  // namespace

Mesh Mesh::Cylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  float h = height * 0.5f;
  b.Grid(segments, 1, [&](float u, float v) {
    float a = u * 2 * kPi;
    Vec3 n{std::sin(a), 0, std::cos(a)};
    return PN{Vec3{n.x * radius, -h + v * height, n.z * radius}, n};
  });
  Cap(b, h, radius, segments, true);
  Cap(b, -h, radius, segments, false);
  return std::move(b.m);
}

Mesh Mesh::Capsule(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  // The straight part between the two hemispheres; a capsule is never shorter than its width.
  float straight = std::max(height - 2 * radius, 0.0f);
  // A quarter of the segments per hemisphere keeps the angular steps equal when segments divides
  // by four: 24 segments of 15 degrees, and 6 rings of 15 degrees.
  const int capRings = std::max(segments / 4, 2);
  // The extra row is the straight part. With capRings = 6, vertex rows 0 to 6 form the lower half
  // and 7 to 13 the upper; rows 6 and 7 are both at latitude 0 but at different heights.
  const int rows = capRings * 2 + 1;
  b.Grid(segments, rows, [&](float u, float v) {
    float a = u * 2 * kPi;
    // Recovers the row number from v, which Grid made by division; rounding is needed because the
    // product may fall just below the whole number.
    int r = static_cast<int>(std::lround(v * static_cast<float>(rows)));
    float lat, centreY;
    if (r <= capRings) {  // lower hemisphere, -90..0 degrees
      lat = (static_cast<float>(r) / static_cast<float>(capRings) - 1) * kPi / 2;
      centreY = -straight / 2;
    } else {  // upper hemisphere, 0..90 degrees
      lat = static_cast<float>(r - capRings - 1) / static_cast<float>(capRings) * kPi / 2;
      centreY = straight / 2;
    }
    Vec3 n{std::cos(lat) * std::sin(a), std::sin(lat), std::cos(lat) * std::cos(a)};
    return PN{n * radius + Vec3{0, centreY, 0}, n};
  });
  return std::move(b.m);
}

Mesh Mesh::Torus(float radius, float tube, int segments, int sides) {
  Builder b;
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  b.Grid(segments, sides, [&](float u, float v) {
    float a = u * 2 * kPi, t = v * 2 * kPi;
    Vec3 out{std::sin(a), 0, std::cos(a)};
    // `out` and the Y axis are perpendicular unit vectors, so n has unit length. With radius 1 and
    // tube 0.25 the surface lies 1.25 from the axis at t = 0 and 0.75 half a turn later.
    Vec3 n = out * std::cos(t) + Vec3{0, std::sin(t), 0};
    return PN{out * radius + n * tube, n};
  });
  return std::move(b.m);
}

std::shared_ptr<Mesh> Mesh::FromJson(const Json& j, BindContext& ctx) {
  if (j.contains("shape")) {
    if (!j["shape"].is_string()) {
      ctx.Error("\"shape\" must be a shape name");
      return nullptr;
    }
    std::string shape = j["shape"].get<std::string>();
    Vec3 size{1, 1, 1};
    if (j.contains("size") && j["size"].is_array() && j["size"].size() == 3)
      for (std::size_t i = 0; i < 3; ++i)
        if (j["size"][i].is_number()) (&size.x)[i] = j["size"][i].get<float>();
    // Read once for the shapes that share them. The torus reads "radius" and "segments" again with
    // its own defaults, so without a radius it gets 1, not 0.5.
    float radius = json::Number(j, "radius", 0.5f, ctx), height = json::Number(j, "height", 2, ctx);
    int segments = json::Whole(j, "segments", 24, 3, 256, ctx);
    Mesh m;
    if (shape == "box")
      m = Box(size);
    else if (shape == "plane")
      m = Plane(json::Number(j, "width", 10, ctx), json::Number(j, "depth", 10, ctx),
                json::Whole(j, "cells", 1, 1, 256, ctx));
    else if (shape == "sphere")
      m = Sphere(radius, segments, json::Whole(j, "rings", 16, 2, 256, ctx));
    else if (shape == "cylinder")
      m = Cylinder(radius, height, segments);
    else if (shape == "capsule")
      m = Capsule(radius, height, segments);
    else if (shape == "torus")
      m = Torus(json::Number(j, "radius", 1, ctx), json::Number(j, "tube", 0.25f, ctx),
                json::Whole(j, "segments", 32, 3, 256, ctx),
                json::Whole(j, "sides", 12, 3, 256, ctx));
    else {
      ctx.Error("unknown shape \"" + shape + "\" (box, plane, sphere, cylinder, capsule or torus)");
      return nullptr;
    }
    return std::make_shared<Mesh>(std::move(m));
  }

  std::vector<float> pos, nor, t0, t1;
  if (!ReadFloatList(j, "positions", 3, pos, ctx) || !ReadFloatList(j, "normals", 3, nor, ctx) ||
      !ReadFloatList(j, "uv0", 2, t0, ctx) || !ReadFloatList(j, "uv1", 2, t1, ctx))
    return nullptr;
  auto m = std::make_shared<Mesh>();
  const std::size_t n = pos.size() / 3;
  if (n == 0) {
    ctx.Error("a mesh needs \"positions\" or a \"shape\"");
    return nullptr;
  }
  for (std::size_t i = 0; i < n; ++i)
    m->positions.push_back({pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]});
  if (!nor.empty() && nor.size() != pos.size()) {
    ctx.Error("\"normals\" must have one entry per position");
    return nullptr;
  }
  for (std::size_t i = 0; i < nor.size() / 3; ++i)
    m->normals.push_back({nor[3 * i], nor[3 * i + 1], nor[3 * i + 2]});
  auto readUv = [&](const std::vector<float>& src, std::vector<Vec2>& dst, const char* name) {
    if (src.empty()) return true;
    if (src.size() / 2 != n) {
      ctx.Error(std::string("\"") + name + "\" must have one entry per position");
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) dst.push_back({src[2 * i], src[2 * i + 1]});
    return true;
  };
  if (!readUv(t0, m->uv0, "uv0") || !readUv(t1, m->uv1, "uv1")) return nullptr;
  // uv0 is filled first because uv1 may copy it; with neither set given, both hold n zero pairs.
  if (m->uv0.empty()) m->uv0.assign(n, Vec2{});
  if (m->uv1.empty()) m->uv1 = m->uv0;  // one set serves both when only one is given

  if (j.contains("indices")) {
    const Json& ix = j["indices"];
    if (!ix.is_array() || ix.size() % 3 != 0 || ix.size() > Mesh::kMaxIndices) {
      ctx.Error("\"indices\" must be a list of whole numbers, three per triangle");
      return nullptr;
    }
    m->indices.reserve(ix.size());
    for (const auto& v : ix) {
      // Compared as long long before narrowing, since 4294967296 would otherwise wrap to 0 and
      // pass as a valid index.
      if (!v.is_number_integer() || v.get<long long>() < 0 ||
          v.get<long long>() >= static_cast<long long>(n)) {
        ctx.Error("\"indices\" holds an entry that names no vertex");
        return nullptr;
      }
      m->indices.push_back(static_cast<std::uint32_t>(v.get<long long>()));
    }
  } else {
    // Consecutive positions form the triangles and no vertex is shared, so computed normals come
    // out flat, one direction per triangle.
    if (n % 3 != 0) {
      ctx.Error("without \"indices\" the positions must come three per triangle");
      return nullptr;
    }
    for (std::size_t i = 0; i < n; ++i) m->indices.push_back(static_cast<std::uint32_t>(i));
  }
  // Must come after the indices, from which the normals are summed.
  if (m->normals.empty()) m->ComputeNormals();
  return m;
}

}  // namespace vx
