#pragma once
// The physics of a run: every body and collider of the loaded scenes in one world, stepped at
// the engine's fixed step in a few internal sub-steps. Fixed colliders are merged by chunk of
// ground and looked at again only when something moves them. Contact calls (trigger enter and exit,
// collisions) are collected while the world steps and made afterwards, once per pair of bodies,
// from this class, never from inside the solver. A collider or body whose object is hidden or
// destroyed leaves the world at once and takes part in no later call.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collision.h"

namespace vx {

class Engine;
class RigidBody;
class Collider;
class PhysicsAction;

struct RaycastFilter {
  const RigidBody* ignoreBody = nullptr;  // e.g. the car whose wheels are looking for ground
  bool hitTriggers = false;
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's world, or null when the engine was made without physics.
  static PhysicsWorld* Of(Engine& engine);
  Engine& engine() const { return engine_; }

  Vec3 gravity() const;
  void SetGravity(Vec3 g);
  // Internal sub-steps per fixed step (1 to 16). Four at the default 50 Hz step gives wheels
  // and contacts a 200 Hz rate.
  int substeps() const { return substeps_; }
  void SetSubsteps(int n);

  // The nearest collider along a ray; `direction` need not be unit length.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               const RaycastFilter& filter = {});

  void AddAction(PhysicsAction& action);
  void RemoveAction(PhysicsAction& action);

  // Bookkeeping, for tests and benchmarks: bodies, fixed colliders, and the objects the
  // simulation sees (fixed colliders merged by chunk count once).
  std::size_t bodyCount() const;
  std::size_t staticCount() const;
  std::size_t worldObjectCount() const;
  // Fixed colliders (not triggers, not triangle meshes) are merged into one object per square
  // of ground and surface as they join; off, each keeps an object of its own. For checking the
  // merged world against; takes effect for colliders that join afterwards.
  void SetMergeStatics(bool merge);
  std::uint64_t stepCount() const { return steps_; }

  void BeginFrame(Engine& engine) override;
  void PhysicsStep(Engine& engine, float step) override;
  // Interpolated bodies show their pose between the last two steps.
  void PhysicsStepsDone(Engine& engine, float blend) override;

  // Called by the components.
  void Activated(RigidBody& body);
  void Deactivated(RigidBody& body);
  void Activated(Collider& collider);
  void Deactivated(Collider& collider);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void HookPointer();

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  int substeps_ = 4;
  std::uint64_t steps_ = 0;
  bool pointerHooked_ = false;
};

// Adds the world to the engine and registers the physics component types.
void RegisterPhysics(Engine& engine);

}  // namespace vx
