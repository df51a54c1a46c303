#pragma once
// What there is to draw: the active cameras, lights, mesh renderers, reflection probes,
// projectors and lens flares. Components enter when they become active and leave when they stop
// being active, so no frame walks the scene to find them. Mesh renderers are kept with their
// bounding spheres in a grid over the ground plane, brought up to date when an object moves or a
// mesh changes, so a view finds what it sees without looking at the rest.
//
// The front end calls Update() once a frame before its queries; everything runs on the main
// thread.
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/MoveListener.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/Frustum.h"
#include "engine/math/Vec.h"

namespace vx {

class Engine;
class Camera;
class Light;
class MeshRenderer;
class ReflectionProbe;
class Projector;
class LensFlare;

class RenderRegistry : public EngineSystem, private MoveListener {
 public:
  // Square cells on the ground plane, metres. A renderer bigger than a cell is kept in a list of
  // its own and looked at by every query.
  static constexpr float kCellSize = 32;

  struct Entry {
    MeshRenderer* renderer = nullptr;  // null: a free slot
    const Mesh* mesh = nullptr;        // the mesh the bounds were taken from
    Vec3 center;                       // world bounding sphere
    float radius = 0;
    // Stamped afresh at each change of the bounds, pose or mesh and when the renderer enters,
    // from one count for the whole registry, so caches built over entries (the sun's shadow)
    // can tell whether any of theirs changed, even across a renderer leaving and coming back.
    std::uint64_t version = 0;
    int cell = kNoCell;
    int place = -1;  // index in its cell's list or in the list of large ones
    bool moved = false;
  };
  static constexpr int kNoCell = -1, kLarge = -2;
  static std::int64_t CellKey(long long x, long long z) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) << 32 |
                                     static_cast<std::uint32_t>(z));
  }

  static RenderRegistry& Of(Engine& engine);

  void Update();
  // Every renderer whose bounding sphere the frustum may see, in no particular order.
  template <class Fn>
  void Query(const Frustum& frustum, Fn&& fn) const;
  // Every renderer with bounds, for checks against the queries.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (const Entry& e : entries_)
      if (e.renderer && e.cell != kNoCell) fn(e);
  }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ReflectionProbe*>& probes() const { return probes_; }
  const std::vector<Projector*>& projectors() const { return projectors_; }
  const std::vector<LensFlare*>& flares() const { return flares_; }
  std::size_t rendererCount() const { return entries_.size() - free_.size(); }

  // Called by the components as they become active and stop being active.
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void MeshChanged(MeshRenderer& r);
  void Add(Camera& c) { cameras_.push_back(&c); }
  void Remove(Camera& c) { std::erase(cameras_, &c); }
  void Add(Light& l) { lights_.push_back(&l); }
  void Remove(Light& l) { std::erase(lights_, &l); }
  void Add(ReflectionProbe& p) { probes_.push_back(&p); }
  void Remove(ReflectionProbe& p) { std::erase(probes_, &p); }
  void Add(Projector& p) { projectors_.push_back(&p); }
  void Remove(Projector& p) { std::erase(projectors_, &p); }
  void Add(LensFlare& f) { flares_.push_back(&f); }
  void Remove(LensFlare& f) { std::erase(flares_, &f); }

 private:
  struct Cell {
    int x = 0, z = 0;
    std::vector<std::uint32_t> members;
    // What the members reach beyond the cell's square, and their height; only grows while the
    // cell has members, which keeps queries safe at the price of a looser box.
    float reach = 0, minY = 0, maxY = 0;
  };
  // The bounds of each mesh in use, taken again when its revision moves on.
  struct MeshUse {
    std::uint64_t revision = 0;
    Bounds bounds;
    int users = 0;
  };

  void ObjectMoved(std::uint32_t key) override;
  void Touch(std::uint32_t slot);
  void Refit(std::uint32_t slot);
  void Unplace(Entry& e);
  void Place(std::uint32_t slot);
  void UseMesh(const Mesh* mesh);
  void DropMesh(const Mesh* mesh);
  template <class Fn>
  void VisitCell(const Cell& c, const Frustum& f, Fn& fn) const;

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> moved_;
  std::uint64_t lastVersion_ = 0;
  std::vector<std::uint32_t> large_;
  std::vector<Cell> cells_;
  std::unordered_map<std::int64_t, int> cellAt_;
  std::unordered_map<const Mesh*, MeshUse> meshes_;
  // The meshes that changed in place since the last Update, as they tell it (every mesh once
  // used watches it).
  std::shared_ptr<Mesh::ChangeList> changedMeshes_ = std::make_shared<Mesh::ChangeList>();
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ReflectionProbe*> probes_;
  std::vector<Projector*> projectors_;
  std::vector<LensFlare*> flares_;
};

template <class Fn>
void RenderRegistry::VisitCell(const Cell& c, const Frustum& f, Fn& fn) const {
  if (c.members.empty()) return;
  const float x0 = static_cast<float>(c.x) * kCellSize, z0 = static_cast<float>(c.z) * kCellSize;
  if (!f.SeesBox({x0 - c.reach, c.minY - c.reach, z0 - c.reach},
                 {x0 + kCellSize + c.reach, c.maxY + c.reach, z0 + kCellSize + c.reach}))
    return;
  for (std::uint32_t i : c.members) {
    const Entry& e = entries_[i];
    if (f.SeesSphere(e.center, e.radius)) fn(e);
  }
}

template <class Fn>
void RenderRegistry::Query(const Frustum& f, Fn&& fn) const {
  for (std::uint32_t i : large_) {
    const Entry& e = entries_[i];
    if (f.SeesSphere(e.center, e.radius)) fn(e);
  }
  if (cells_.empty()) return;
  float minX, minZ, maxX, maxZ;
  f.GroundExtent(minX, minZ, maxX, maxZ);
  // Members reach at most a cell beyond their own.
  const auto cellOf = [](float v) { return static_cast<long long>(std::floor(v / kCellSize)); };
  const long long x0 = cellOf(minX) - 1, x1 = cellOf(maxX) + 1;
  const long long z0 = cellOf(minZ) - 1, z1 = cellOf(maxZ) + 1;
  const long long span = (x1 - x0 + 1) * (z1 - z0 + 1);
  if (span <= 0 || span > static_cast<long long>(cells_.size())) {
    for (const Cell& c : cells_)
      if (c.x >= x0 && c.x <= x1 && c.z >= z0 && c.z <= z1) VisitCell(c, f, fn);
    return;
  }
  for (long long z = z0; z <= z1; ++z)
    for (long long x = x0; x <= x1; ++x) {
      auto it = cellAt_.find(CellKey(x, z));
      if (it != cellAt_.end()) VisitCell(cells_[static_cast<std::size_t>(it->second)], f, fn);
    }
}

}  // namespace vx
