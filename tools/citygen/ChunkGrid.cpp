/*
 * Sorts geometry into square map chunks and turns each chunk into a scene object with its mesh
 * files. Callers first fetch builders through Render, Detail and Solid, which create chunks on
 * demand, and append world-space geometry to them. Objects then walks one area's chunks, moves
 * their meshes to chunk-local coordinates and adds the encoded files to the output, so geometry
 * appended after that call is not in them.
 */
#include "tools/citygen/ChunkGrid.h"

#include <cmath>

#include "engine/graphics/MeshFile.h"

namespace citygen {
namespace {

// Writes a minus as "m", so chunk (-3, 2) gets the id "m3_2".
std::string Signed(int v) { return (v < 0 ? "m" : "") + std::to_string(std::abs(v)); }

}  // namespace

vx::Mesh Local(const vx::Mesh& m, Vec3 origin) {
  vx::Mesh out = m;
  auto mm = [](float v) { return static_cast<float>(Round(v)); };
  for (Vec3& p : out.positions) p = {mm(p.x - origin.x), mm(p.y - origin.y), mm(p.z - origin.z)};
  for (Vec2& t : out.uv0)
    t = {static_cast<float>(Round(t.x, 1.0 / 4096)), static_cast<float>(Round(t.y, 1.0 / 4096))};
  out.uv1 = out.uv0;
  return out;
}

ChunkGrid::Chunk& ChunkGrid::At(const std::string& area, Vec3 at) {
  // Floor, not a plain cast, which rounds toward zero: with 200 m chunks x = -10 must land in
  // chunk -1, not share chunk 0 with x = 10.
  const int x = static_cast<int>(std::floor(at.x / size_));
  const int z = static_cast<int>(std::floor(at.z / size_));
  return chunks_[Key{area, x, z}];
}

MeshBuilder& ChunkGrid::Slot(Chunk::Meshes& meshes, const MaterialUse& material) {
  auto& slot = meshes[material.name];
  // Slots are keyed by name alone, so the latest use decides castShadows for the whole mesh.
  slot.first = material;
  return slot.second;
}

MeshBuilder& ChunkGrid::Render(const std::string& area, const MaterialUse& material, Vec3 at) {
  return Slot(At(area, at).render, material);
}

MeshBuilder& ChunkGrid::Detail(const std::string& area, const MaterialUse& material, Vec3 at) {
  return Slot(At(area, at).detail, material);
}

MeshBuilder& ChunkGrid::Solid(const std::string& area, Vec3 at) { return At(area, at).solid; }

Json ChunkGrid::Objects(const std::string& area, Output& out) {
  Json list = Json::array();
  for (auto& [key, chunk] : chunks_) {
    if (key.area != area) continue;
    const std::string id = Signed(key.x) + "_" + Signed(key.z);
    // The chunk's middle at height 0: index -1 with 200 m chunks gives -100.
    const Vec3 origin{(static_cast<float>(key.x) + 0.5f) * size_, 0,
                      (static_cast<float>(key.z) + 0.5f) * size_};
    const std::string base = "City/Meshes/" + area + "/" + id;
    Json o = {{"name", "Chunk " + id}, {"position", Vec(origin.x, origin.y, origin.z)}};
    if (!chunk.solid.empty()) {
      out.Add("Resources/" + base + "_Solid.mesh",
              vx::MeshFile::Encode(Local(chunk.solid.mesh, origin), 0));
      o["components"] = Json::array({{{"type", "MeshCollider"}, {"mesh", base + "_Solid"}}});
      stats_.solidTriangles += chunk.solid.triangles();
    }
    Json children = Json::array();
    auto add = [&](const std::string& name, const MaterialUse& use, const MeshBuilder& mesh,
                   bool detail) {
      if (mesh.empty()) return;
      const vx::Mesh local = Local(mesh.mesh, origin);
      // The suffix keeps a material used in both maps from writing two meshes to one path.
      const std::string file = base + "_" + name + (detail ? "_Detail" : "");
      out.Add("Resources/" + file + ".mesh",
              vx::MeshFile::Encode(local, vx::MeshFile::kNormals | vx::MeshFile::kUv0));
      Json r = {{"type", "MeshRenderer"}, {"mesh", file}, {"material", "City/Materials/" + name}};
      if (!use.castShadows) r["castShadows"] = false;
      if (detail) {
        // The renderer's bounding sphere (as the engine takes it, about the bounds' middle) is
        // out of reach once its middle is kDetailReach beyond its radius, in a view 60 degrees
        // high: its share of half that view's height there.
        const float radius = local.bounds().size().Length() * 0.5f;
        // 0.577 is tan 30°, half the view angle. A radius of 10 m gives 10 / (160 * 0.577), stored
        // as 0.1083.
        r["hideBelow"] = Round(radius / ((radius + kDetailReach) * 0.57735027f), 1.0 / 10000);
      }
      children.push_back(
          {{"name", detail ? name + "Detail" : name}, {"components", Json::array({r})}});
      ++stats_.meshes;
      stats_.triangles += mesh.triangles();
    };
    for (auto& [name, slot] : chunk.render) add(name, slot.first, slot.second, false);
    for (auto& [name, slot] : chunk.detail) add(name, slot.first, slot.second, true);
    if (!children.empty()) o["children"] = children;
    list.push_back(o);
    // Counts add up over calls, so asking for an area twice counts it twice.
    ++stats_.chunks;
  }
  return list;
}

}  // namespace citygen
