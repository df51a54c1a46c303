/*
 * Tracks active mesh renderers in numbered slots and files their world bounding spheres in ground
 * cells for queries. Add, MeshChanged and the transform's move notices only queue a slot through
 * Touch; Update then refits each queued slot, which takes it out of its cell, recomputes its
 * sphere and places it again. Mesh bounds are shared by all entries drawing the same mesh and
 * counted by users. A new renderer is therefore found by no query until the next Update.
 */
#include "engine/graphics/RenderRegistry.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"

namespace vx {

RenderRegistry& RenderRegistry::Of(Engine& engine) {
  if (auto* r = engine.system<RenderRegistry>()) return *r;
  return engine.AddSystem<RenderRegistry>();
}

void RenderRegistry::Add(MeshRenderer& r) {
  if (r.registrySlot_ >= 0) return;
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  // Clearing the entry also clears `moved`, without which Touch below would not queue a reused
  // slot.
  e = Entry{};
  e.renderer = &r;
  e.mesh = r.mesh().get();
  UseMesh(e.mesh);
  r.registrySlot_ = static_cast<int>(slot);
  r.transform().Watch(*this, slot);
  Touch(slot);
}

void RenderRegistry::Remove(MeshRenderer& r) {
  if (r.registrySlot_ < 0) return;
  const auto slot = static_cast<std::uint32_t>(r.registrySlot_);
  Entry& e = entries_[slot];
  r.transform().Unwatch(*this, slot);
  // Must come before the entry is cleared, since it needs `cell` and `place`. The slot may still
  // be queued in moved_; Refit skips it while its renderer is null.
  Unplace(e);
  DropMesh(e.mesh);
  e = Entry{};
  r.registrySlot_ = -1;
  free_.push_back(slot);
}

void RenderRegistry::MeshChanged(MeshRenderer& r) {
  if (r.registrySlot_ < 0) return;
  const auto slot = static_cast<std::uint32_t>(r.registrySlot_);
  Entry& e = entries_[slot];
  if (e.mesh == r.mesh().get()) return;
  DropMesh(e.mesh);
  e.mesh = r.mesh().get();
  UseMesh(e.mesh);
  Touch(slot);
}

void RenderRegistry::UseMesh(const Mesh* mesh) {
  if (!mesh) return;
  auto [it, fresh] = meshes_.try_emplace(mesh);
  if (fresh) {
    it->second.revision = mesh->revision();
    it->second.bounds = mesh->bounds();
    mesh->Watch(changedMeshes_);
  }
  ++it->second.users;
}

void RenderRegistry::DropMesh(const Mesh* mesh) {
  if (!mesh) return;
  auto it = meshes_.find(mesh);
  // The mesh itself may be gone by now; it goes on telling of changes, which Update ignores
  // while it is not in use.
  if (it != meshes_.end() && --it->second.users <= 0) meshes_.erase(it);
}

void RenderRegistry::ObjectMoved(std::uint32_t key) { Touch(key); }

void RenderRegistry::Touch(std::uint32_t slot) {
  Entry& e = entries_[slot];
  // The flag keeps a slot from being queued again however often its object moves before the next
  // Update.
  if (e.moved) return;
  e.moved = true;
  moved_.push_back(slot);
}

void RenderRegistry::Update() {
  // A mesh changed in place: everything drawing it has new bounds. One no longer in use may
  // be gone, and is not looked at.
  for (const Mesh* mesh : *changedMeshes_) {
    const auto it = meshes_.find(mesh);
    // A mesh listed twice is handled once, because the first pass stores its new revision.
    if (it == meshes_.end() || mesh->revision() == it->second.revision) continue;
    it->second.revision = mesh->revision();
    it->second.bounds = mesh->bounds();
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].renderer && entries_[i].mesh == mesh) Touch(i);
  }
  changedMeshes_->clear();
  for (std::size_t i = 0; i < moved_.size(); ++i) Refit(moved_[i]);
  moved_.clear();
}

void RenderRegistry::Refit(std::uint32_t slot) {
  Entry& e = entries_[slot];
  e.moved = false;
  if (!e.renderer) return;
  // Stamped before the early return below, so losing a mesh also shows as a change to caches.
  e.version = ++lastVersion_;
  // Read even without a mesh: the transform tells of its next move only once it was read.
  const Mat4& world = e.renderer->transform().localToWorld();
  Unplace(e);
  auto use = meshes_.find(e.mesh);
  // A null mesh is never in the map, so it is not dereferenced here. Such an entry stays unplaced
  // and no query returns it.
  if (use == meshes_.end() || e.mesh->indices.empty()) return;
  const Bounds& b = use->second.bounds;
  e.center = world.TransformPoint(b.center());
  // The longest scaled axis counts: a 2 x 2 x 1 box has diagonal 3, so at scale (1, 3, 2) its
  // radius is 1.5 * 3 = 4.5.
  const float scale = std::max({world.TransformDirection({1, 0, 0}).Length(),
                                world.TransformDirection({0, 1, 0}).Length(),
                                world.TransformDirection({0, 0, 1}).Length()});
  e.radius = b.size().Length() * 0.5f * scale;
  Place(slot);
}

void RenderRegistry::Unplace(Entry& e) {
  if (e.cell == kNoCell) return;
  std::vector<std::uint32_t>& list =
      e.cell == kLarge ? large_ : cells_[static_cast<std::size_t>(e.cell)].members;
  const auto at = static_cast<std::size_t>(e.place);
  // The last member fills the gap, so its `place` must be corrected before the pop.
  list[at] = list.back();
  entries_[list[at]].place = e.place;
  list.pop_back();
  e.cell = kNoCell;
  e.place = -1;
}

void RenderRegistry::Place(std::uint32_t slot) {
  Entry& e = entries_[slot];
  // Not finite (a zero or broken scale): drawn by no query rather than poisoning a cell.
  if (!std::isfinite(e.center.x + e.center.y + e.center.z + e.radius)) return;
  // Keeps every cell member's reach within one cell, which Query relies on when it widens its
  // range by one.
  if (e.radius > kCellSize) {
    e.cell = kLarge;
    e.place = static_cast<int>(large_.size());
    large_.push_back(slot);
    return;
  }
  // floor, not a plain cast, which would put x = -5 in cell 0 instead of -1.
  const auto x = static_cast<long long>(std::floor(e.center.x / kCellSize));
  const auto z = static_cast<long long>(std::floor(e.center.z / kCellSize));
  auto [it, fresh] = cellAt_.try_emplace(CellKey(x, z), static_cast<int>(cells_.size()));
  if (fresh) {
    Cell c;
    c.x = static_cast<int>(x);
    c.z = static_cast<int>(z);
    cells_.push_back(std::move(c));
  }
  Cell& c = cells_[static_cast<std::size_t>(it->second)];
  // Emptied cells are kept, so the indices in cellAt_ stay valid; the first new member starts the
  // bounds afresh.
  if (c.members.empty()) {
    c.reach = e.radius;
    c.minY = c.maxY = e.center.y;
  } else {
    c.reach = std::max(c.reach, e.radius);
    c.minY = std::min(c.minY, e.center.y);
    c.maxY = std::max(c.maxY, e.center.y);
  }
  e.cell = it->second;
  e.place = static_cast<int>(c.members.size());
  c.members.push_back(slot);
}

}  // namespace vx
