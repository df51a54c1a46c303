#pragma once
// What the world keeps for each thing it simulates: a body (one Bullet rigid body whose
// compound shape holds the body's colliders), a collider on its own (a trigger, a fixed triangle
// mesh, a fixed collider that moved), or a fixed collider merged into a chunk: one Bullet object
// whose compound shape holds the fixed colliders of a square of ground that share a friction and
// a bounciness. Every collider keeps a record of its own, so contacts and rays still name it.
// Private to the physics sources.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

struct btTriangleInfoMap;

namespace vx {
class SceneObject;
class RigidBody;
class Collider;
}  // namespace vx

namespace vx::physics {

// Collision groups: fixed colliders meet only what moves, triggers only bodies.
enum Group : int {
  kDynamic = 1 << 0,
  kStatic = 1 << 1,
  kKinematic = 1 << 2,
  kTrigger = 1 << 4,
};

// Triangle data a mesh shape points into; it must live as long as the shape.
struct MeshStore {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btTriangleInfoMap> edges;
  ~MeshStore();
};

struct Participant {
  std::uint32_t id = 0;
  bool isBody = false;
  bool trigger = false;
  int group = 0, mask = 0;

  RigidBody* body = nullptr;         // bodies
  Collider* collider = nullptr;      // colliders on their own
  std::vector<Collider*> colliders;  // bodies: one per compound child, in child order

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<MeshStore>> meshes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies; null for members

  // Chunks: their members in compound child order. Members: their chunk and child.
  bool isChunk = false;
  bool inWorld = false;  // chunks: added once they have a member
  bool dirty = false;    // chunks: members came or went since the bounds were taken
  std::vector<Participant*> members;
  Participant* chunk = nullptr;
  int child = -1;

  // Bodies: the centre of mass used, the two last stepped poses (for the blended pose shown
  // between steps) and the pose last written into the transform.
  Vec3 com{};
  Vec3 prevPos{}, curPos{};
  Quat prevRot{}, curRot{};
  Vec3 writtenPos{};
  Quat writtenRot{};
  // Kinematic bodies: where the step started and where the transform wants it.
  btTransform kinFrom, kinTo;
  // Bodies: velocities before the latest sub-step, so a contact can tell how fast the two
  // sides met rather than how they move once the solver has stopped them.
  btVector3 approachLinear{0, 0, 0}, approachAngular{0, 0, 0};

  btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
  SceneObject& owner() const;
  // The collider behind a contact or ray hit on compound child `index` (or the only one).
  Collider* ColliderAt(int index) const;
  // The record a contact or ray hit on compound child `index` is about: a chunk's member,
  // otherwise this one.
  Participant* Resolve(int index);
};

}  // namespace vx::physics
