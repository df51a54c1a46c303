#pragma once
// Position, rotation and scale of a scene object relative to its parent. The hierarchy itself
// lives on SceneObject; the accessors here follow it.
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace vx {

class SceneObject;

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
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { localRotation_ = Quat::Euler(e); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  Vec3 lossyScale() const;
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

 private:
  SceneObject& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace vx
