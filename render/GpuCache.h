#pragma once
// GPU copies of the engine's meshes and textures, uploaded on first use and again when their
// revision moves on. Entries of assets nobody holds any more are freed by Prune().
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/graphics/Mesh.h"

namespace vx {

class Texture;

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ebo = 0;
  int indexCount = 0;
  int vertexCount = 0;
  std::uint64_t revision = 0;
  Bounds bounds;  // of the uploaded vertices, so frames need not walk them again
};

class GpuCache {
 public:
  GpuCache();
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // Null for an empty or broken mesh (it is logged once by the caller's frame, not here).
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
  // The texture object; a white texel when `texture` is null.
  unsigned Get(const std::shared_ptr<Texture>& texture);
  unsigned white() const { return white_; }
  // Samplings that stand in for a texture's own blend between two of its mip levels where less
  // gives the same picture or nearly: the full-size image alone (what the blend takes too for a
  // texture drawn at no less than its own size), or the one mip level nearest the size drawn.
  enum class Sampling { kTopLevel, kNearestLevel };
  // A sampler object to bind beside the texture (0, its own filtering, for a point-filtered
  // one).
  unsigned Sampler(const Texture& texture, Sampling sampling);
  // Drops the copies of assets that were freed; call once a frame.
  void Prune();

 private:
  struct MeshEntry {
    std::weak_ptr<Mesh> owner;
    GpuMesh gpu;
  };
  struct TextureEntry {
    std::weak_ptr<Texture> owner;
    unsigned id = 0;
    std::uint64_t revision = 0;
  };
  static void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Upload(const Texture& texture, unsigned id);
  static void Free(GpuMesh& gpu);

  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  unsigned white_ = 0;
  unsigned samplers_[2][2] = {};  // by sampling, then wrap
};

}  // namespace vx
