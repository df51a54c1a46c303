/*
 * Adds the physics world to the engine and registers the body and collider components under their
 * names, so that the type registry can refer to them.
 */
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace vx {

void RegisterPhysics(Engine& engine) {
  engine.AddSystem<PhysicsWorld>(engine);
  auto& t = engine.types();
  t.AddComponent<RigidBody>("RigidBody");
  t.AddComponent<BoxCollider>("BoxCollider");
  t.AddComponent<SphereCollider>("SphereCollider");
  t.AddComponent<CapsuleCollider>("CapsuleCollider");
  t.AddComponent<MeshCollider>("MeshCollider");
}

}  // namespace vx
