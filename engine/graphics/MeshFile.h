#pragma once
// The compact binary form of a mesh ("<path>.mesh" under Resources), for generated geometry too
// large to read quickly as JSON (the city's merged chunks). Little-endian:
//   8 bytes   "VXMESH" 0x01 0x00 (name and version)
//   u32       vertex count, u32 index count, u32 flags (kNormals, kUv0, kUv1, kShortIndices)
//   f32 x 3   per vertex position
//   i8 x 3    per vertex normal, each component times 127 (when kNormals)
//   f32 x 2   per vertex uv0 (when kUv0), then uv1 (when kUv1)
//   u16 / u32 per index (u16 with kShortIndices)
// Missing normals are computed from the triangles; a missing uv1 repeats uv0, as for JSON.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/content/BindContext.h"
#include "engine/graphics/Mesh.h"

namespace vx {

struct MeshFile {
  enum Flags : std::uint32_t { kNormals = 1, kUv0 = 2, kUv1 = 4, kShortIndices = 8 };

  // `flags` chooses which attributes are written (kShortIndices is chosen by itself when every
  // index fits); a collision mesh, say, needs positions and indices only.
  static std::vector<std::uint8_t> Encode(const Mesh& mesh,
                                          std::uint32_t flags = kNormals | kUv0 | kUv1);
  // Null with the reason in `why` for data that is not a whole, consistent mesh.
  static std::shared_ptr<Mesh> Decode(std::span<const std::uint8_t> bytes, std::string& why);
  // The ".mesh" file loader for Resources.
  static std::shared_ptr<Asset> Load(const std::filesystem::path& file, BindContext& ctx);
};

}  // namespace vx
