#pragma once
// Position, rotation and scale of a scene object relative to its parent. The hierarchy itself
// lives on SceneObject; the accessors here follow it. The world pose is worked out when first
// asked for and kept until the transform, a parent or the hierarchy changes, so reading it costs
// nothing while nothing moves; listeners (the renderer, the physics) hear of such changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace vx {

class SceneObject;
class MoveListener;

enum class Space { Local, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  Transform* parent() const;
  int childCount() const;
  Transform* child(int index) const;
  // Child transform by a path of names ("Body/Glass"), or null.
  Transform* Find(std::string_view path) const;
  void SetParent(Transform* parent, bool keepWorldPose = true);
  int siblingIndex() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
  }
  void SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    Changed();
  }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) {
    localRotation_ = Quat::Euler(e);
    Changed();
  }

  Vec3 position() const { return World().position; }
  Quat rotation() const { return World().rotation; }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  Vec3 lossyScale() const { return World().scale; }
  // Local to world: the local parts as a matrix times the parent's (so a rotated parent with an
  // uneven scale shears its children, as on the GPU).
  const Mat4& localToWorld() const { return World().matrix; }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  // Turns the forward axis towards a world point.
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
  void Rotate(Vec3 eulerDegrees, Space space = Space::Local);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Local);
  void Translate(Vec3 delta, Space space = Space::Local);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

  // `listener` hears, under `key`, of every change of this transform's world pose from now on,
  // until Unwatch with the same pair (see MoveListener for when it hears).
  void Watch(MoveListener& listener, std::uint32_t key);
  void Unwatch(MoveListener& listener, std::uint32_t key);

 private:
  friend class SceneObject;
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Mat4 matrix;
  };
  struct Watcher {
    MoveListener* listener;
    std::uint32_t key;
  };
  const WorldPose& World() const {
    if (stale_) Refresh();
    return world_;
  }
  void Refresh() const;
  void Changed() { MarkStale(false); }
  // The world poses of this subtree are out of date. A stale transform's subtree is stale
  // already and its listeners have been told, so the walk stops there unless `always` (the
  // object changed parents, whatever its cache said).
  void MarkStale(bool always);

  SceneObject& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable WorldPose world_;
  mutable bool stale_ = true;
  std::vector<Watcher> watchers_;
};

}  // namespace vx
