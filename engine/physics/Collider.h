#pragma once
// Base of the shapes. A collider under a body (on the body's object or a descendant without a
// body of its own) becomes part of that body; any other collider is fixed in the world and
// follows its transform when something moves it. A trigger collider never pushes: it reports
// bodies entering and leaving it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicsHandle.h"

namespace vx {

class RigidBody;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // in the object's local space
  float friction = 0.6f;
  float bounciness = 0;

  // The body this collider belongs to while it is in the world, or null.
  RigidBody* attachedBody() const;
  bool inWorld() const { return static_cast<bool>(handle_); }
  virtual ShapeKind kind() const = 0;

  void OnActivated() override;
  void OnDeactivated() override;
  // The world's record of this component; only the physics sources look inside.
  physics::Handle& physicsHandle() { return handle_; }
  const physics::Handle& physicsHandle() const { return handle_; }

  template <class T, class B>
  static void DescribeBase(B& t) {
    t.field("isTrigger", &T::isTrigger)
        .field("center", &T::center)
        .field("friction", &T::friction)
        .field("bounciness", &T::bounciness);
  }

 protected:
  Collider() = default;
  Collider(const Collider&) = default;

 private:
  physics::Handle handle_;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ShapeKind kind() const override { return ShapeKind::Box; }
  template <class B>
  static void Describe(B& t) {
    DescribeBase<BoxCollider>(t);
    t.field("size", &BoxCollider::size);
  }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeKind kind() const override { return ShapeKind::Sphere; }
  template <class B>
  static void Describe(B& t) {
    DescribeBase<SphereCollider>(t);
    t.field("radius", &SphereCollider::radius);
  }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // end to end, caps included
  int direction = 1;  // the long axis: 0 x, 1 y, 2 z
  ShapeKind kind() const override { return ShapeKind::Capsule; }
  template <class B>
  static void Describe(B& t) {
    DescribeBase<CapsuleCollider>(t);
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
  }
};

// Triangles in the object's local space: those of `mesh`, or when it is empty the listed
// `vertices` and `triangles`. Fixed mesh colliders keep the exact triangles, with contact
// normals smoothed across their inner edges; a mesh on a moving body (or one marked convex) is
// replaced by the convex hull of its points.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  bool convex = false;
  ShapeKind kind() const override { return ShapeKind::Mesh; }
  template <class B>
  static void Describe(B& t) {
    DescribeBase<MeshCollider>(t);
    t.field("mesh", &MeshCollider::mesh)
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
  }
};

}  // namespace vx
