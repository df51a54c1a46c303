#pragma once
// The inside of PhysicsWorld: the Bullet world and the records of what it simulates. Private
// to the physics sources.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/MoveListener.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Participant.h"
#include "engine/physics/PhysicsWorld.h"

namespace vx {

class Engine;

// Where a collider's shape sits in the world: its object's pose moved by its centre.
btTransform ShapeWorldPose(const Collider& c);

struct PhysicsWorld::Impl : MoveListener {
  explicit Impl(Engine& e);
  ~Impl();

  // Fixed colliders are merged by squares of ground this wide.
  static constexpr float kChunkSize = 100;

  struct BodyShape {
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<physics::MeshStore>> meshes;
    std::vector<Collider*> colliders;  // those that gave a shape, in child order
  };

  physics::Participant* Live(std::uint32_t id) const;
  physics::Participant& Add(std::unique_ptr<physics::Participant> p);
  void Remove(physics::Participant* p);
  void Flush();
  void CreateBody(RigidBody& rb);
  void CreateLoose(Collider& c);
  void AddToChunk(Collider& c);
  void RemoveFromChunk(physics::Participant& member);
  // A member that moved stands on its own from then on: a chunk is for what stays put.
  void Expel(physics::Participant& member);
  void FinishChunks();
  static bool Mergeable(const Collider& c);
  void ObjectMoved(std::uint32_t id) override;
  void RebuildBody(physics::Participant& p);
  void ApplyMass(physics::Participant& p);
  void ApplyContinuous(physics::Participant& p);
  BodyShape BuildBodyShape(const RigidBody& rb, const std::vector<Collider*>& colliders, Vec3 com);
  static RigidBody* OwnerBody(const Collider& c);
  static void Gather(SceneObject& o, std::vector<Collider*>& out);
  void SyncIn();
  void MoveKinematic(float fraction);
  void SyncOut();
  void Write(physics::Participant& p, Vec3 pos, Quat rot);
  bool Resting(std::uint32_t id) const;

  SceneObject* ObjectOf(std::uint32_t id, Collider* c) const;
  Collider* ColliderOf(std::uint32_t id, Collider* c) const;
  RigidBody* BodyOf(std::uint32_t id) const;
  template <class Call>
  void CallSide(const physics::PairState& s, bool sideA, Call&& call);
  void Deliver(const std::vector<physics::PairState>& entered,
               const std::vector<physics::PairState>& exited,
               const std::vector<physics::PairState>& collided);

  Engine& engine;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::uint32_t nextId = 1;
  std::unordered_map<std::uint32_t, std::unique_ptr<physics::Participant>> byId;
  std::vector<physics::Participant*> bodies;
  std::vector<physics::Participant*> loose;  // colliders with an object of their own
  // Chunks by square and surface (friction, bounciness).
  std::map<std::tuple<long long, long long, float, float>, physics::Participant*> chunks;
  std::vector<physics::Participant*> dirtyChunks;
  bool mergeStatics = true;
  // Colliders on their own and members whose objects moved since the last step.
  std::vector<std::uint32_t> moved;
  std::vector<RigidBody*> pendingBodies;  // shown since the last step, not yet in the world
  std::vector<Collider*> pendingColliders;
  std::vector<PhysicsAction*> actions;
  physics::ContactTracker contacts;
};

}  // namespace vx
