/*
 * Converts between local and world poses and keeps the world pose cached. Setters given world
 * values turn them into local ones through the parent, store those and mark the subtree stale. The
 * next read calls Refresh, which rebuilds the pose from the parent's, climbing as far as there are
 * stale parents.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/MoveListener.h"
#include "engine/core/SceneObject.h"

namespace vx {

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}
int Transform::childCount() const { return owner_.childCount(); }
Transform* Transform::child(int index) const {
  SceneObject* c = owner_.child(index);
  return c ? &c->transform() : nullptr;
}
Transform* Transform::Find(std::string_view path) const {
  SceneObject* c = owner_.FindChild(path);
  return c ? &c->transform() : nullptr;
}
void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  owner_.SetParent(parent ? &parent->object() : nullptr, keepWorldPose);
}
int Transform::siblingIndex() const {
  SceneObject* p = owner_.parent();
  return p ? p->IndexOfChild(&owner_) : 0;
}

void Transform::Refresh() const {
  const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  if (const Transform* p = parent()) {
    // Reading the parent through World() freshens it first, so a fresh transform never sits under
    // a stale one; MarkStale relies on this when it stops early. With an unrotated parent at x =
    // 10 and scale 2, local x = 3 gives world x = 16.
    const WorldPose& up = p->World();
    world_.position = up.position + up.rotation * Vec3::Scale(localPosition_, up.scale);
    world_.rotation = (up.rotation * localRotation_).Normalized();
    world_.scale = Vec3::Scale(up.scale, localScale_);
    world_.matrix = up.matrix * local;
  } else {
    world_ = {localPosition_, localRotation_, localScale_, local};
  }
  stale_ = false;
}

void Transform::MarkStale(bool always) {
  if (stale_ && !always) return;
  stale_ = true;
  for (const Watcher& w : watchers_) w.listener->ObjectMoved(w.key);
  for (const auto& child : owner_.children()) child->transform().MarkStale(always);
}

// Pairs are not checked for duplicates: one added twice is told twice, and a single Unwatch
// removes both entries.
void Transform::Watch(MoveListener& listener, std::uint32_t key) {
  watchers_.push_back({&listener, key});
}

void Transform::Unwatch(MoveListener& listener, std::uint32_t key) {
  std::erase_if(watchers_,
                [&](const Watcher& w) { return w.listener == &listener && w.key == key; });
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 v = rotation() * Vec3::Scale(local, lossyScale());
  return position() + v;
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. An axis with zero scale
// yields 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().Inverse() * (world - position());
  Vec3 s = lossyScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  Changed();
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  localRotation_ = (p ? p->rotation().Inverse() * world : world).Normalized();
  Changed();
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays as it is.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 euler, Space space) {
  Quat q = Quat::Euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Local)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = Quat::AngleAxis(degrees, axis);
  if (space == Space::Local)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::Local)
    SetPosition(position() + TransformDirection(delta));
  else
    SetPosition(position() + delta);
}

}  // namespace vx
