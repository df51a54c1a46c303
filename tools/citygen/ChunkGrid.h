#pragma once
// The static geometry of the areas, gathered per square chunk and per material so that the
// renderer sees a few meshes per chunk and the physics one fixed body per chunk. A piece goes
// to the chunk that holds the point it is added at; pieces may reach over the chunk's edge.
#include <map>
#include <string>
#include <tuple>

#include "tools/citygen/Json.h"
#include "tools/citygen/MeshBuilder.h"
#include "tools/citygen/Output.h"

namespace citygen {

struct MaterialUse {
  std::string name;  // under City/Materials
  bool castShadows = true;
};

// A mesh about `origin`, positions rounded to a millimetre and texture coordinates to 1/4096,
// so the files are the same on every run and every machine.
vx::Mesh Local(const vx::Mesh& m, Vec3 origin);

class ChunkGrid {
 public:
  explicit ChunkGrid(float size) : size_(size) {}
  float size() const { return size_; }

  MeshBuilder& Render(const std::string& area, const MaterialUse& material, Vec3 at);
  // Thin detail (lamp posts): drawn like the rest, but left out of views where the chunk's detail
  // is further away than kDetailReach, where it would be under a pixel across.
  MeshBuilder& Detail(const std::string& area, const MaterialUse& material, Vec3 at);
  static constexpr float kDetailReach = 150;
  // Collision only: what a car hits and drives on.
  MeshBuilder& Solid(const std::string& area, Vec3 at);

  // The chunk objects of an area (with their meshes written to `out`), in a fixed order.
  Json Objects(const std::string& area, Output& out);

  struct Stats {
    std::size_t chunks = 0, meshes = 0, triangles = 0, solidTriangles = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Key {
    std::string area;
    int x, z;
    bool operator<(const Key& o) const { return std::tie(area, x, z) < std::tie(o.area, o.x, o.z); }
  };
  struct Chunk {
    // By material name.
    using Meshes = std::map<std::string, std::pair<MaterialUse, MeshBuilder>>;
    Meshes render, detail;
    MeshBuilder solid;
  };
  Chunk& At(const std::string& area, Vec3 at);
  static MeshBuilder& Slot(Chunk::Meshes& meshes, const MaterialUse& material);

  float size_;
  std::map<Key, Chunk> chunks_;
  Stats stats_;
};

}  // namespace citygen
