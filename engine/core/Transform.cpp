#include "engine/core/Transform.h"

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

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? (p->rotation() * localRotation_).Normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vec3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 v = rotation() * Vec3::Scale(local, lossyScale());
  return position() + v;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().Inverse() * (world - position());
  Vec3 s = lossyScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  localRotation_ = (p ? p->rotation().Inverse() * world : world).Normalized();
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 euler, Space space) {
  Quat q = Quat::Euler(euler);
  if (space == Space::Local)
    localRotation_ = (localRotation_ * q).Normalized();
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = Quat::AngleAxis(degrees, axis);
  if (space == Space::Local)
    localRotation_ = (localRotation_ * q).Normalized();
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
