#pragma once
// Triangle geometry: positions, normals, two texture-coordinate sets and indices. Built from
// content ({"type": "Mesh", ...}) or by the procedural shapes below; the front end uploads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"
#include "engine/math/Vec.h"

namespace vx {

struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// Front faces: for a triangle (a, b, c), (b - a) x (c - a) (the usual cross product formula)
// points along the outward normal.
class Mesh : public Asset {
 public:
  // Content meshes past this size are refused rather than allocated.
  static constexpr std::size_t kMaxVertices = 4'000'000;
  static constexpr std::size_t kMaxIndices = 12'000'000;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv0;
  std::vector<Vec2> uv1;  // the second set: detail layers and decals pick it with "_UVSec" = 1
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;
  // Every index names a vertex, the index count is a multiple of three and every attribute
  // list has one entry per vertex. `why` gets the first fault.
  bool Valid(std::string* why = nullptr) const;
  // Smooth normals from the triangles (area weighted).
  void ComputeNormals();
  // Counts changes, so the front end knows when to upload again, and puts the mesh on each list
  // that watches it, so a watcher (the renderer registry, which keeps the bounds of every mesh
  // in use) need not look at every mesh every frame.
  std::uint64_t revision() const { return revision_; }
  void MarkChanged();
  using ChangeList = std::vector<const Mesh*>;
  // From now on `list` hears of every change, for as long as it lives (once however often it
  // asks).
  void Watch(const std::shared_ptr<ChangeList>& list) const;

  // Procedural shapes, centred on the origin, Y up, outward normals, uv0 = uv1.
  static Mesh Box(Vec3 size = {1, 1, 1});
  static Mesh Plane(float width = 10, float depth = 10, int cells = 1);  // faces +Y
  static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static Mesh Cylinder(float radius = 0.5f, float height = 2, int segments = 24);  // along Y
  static Mesh Capsule(float radius = 0.5f, float height = 2, int segments = 24);   // along Y
  // A ring in the XZ plane: `radius` to the tube's centre, `tube` the tube's radius.
  static Mesh Torus(float radius = 1, float tube = 0.25f, int segments = 32, int sides = 12);

  // Reads {"type": "Mesh", "shape": "box", "size": [x, y, z]} (and the other shapes' sizes) or
  // {"type": "Mesh", "positions": [x, y, z, ...], "normals": [...], "uv0": [u, v, ...],
  //  "uv1": [...], "indices": [...]}. Null (after an error line) on bad data. Large generated
  // meshes use the binary form of MeshFile.h instead.
  static std::shared_ptr<Mesh> FromJson(const Json& j, BindContext& ctx);

 private:
  // Not copied with the mesh: a copy is another mesh, which nothing watches yet.
  struct Watchers {
    std::vector<std::weak_ptr<ChangeList>> lists;
    Watchers() = default;
    Watchers(const Watchers&) {}
    Watchers& operator=(const Watchers&) { return *this; }
  };
  std::uint64_t revision_ = 0;
  mutable Watchers watchers_;
};

}  // namespace vx
