#pragma once
// Bullet shapes for the engine's colliders, sized by the collider's fields and its object's
// scale. Private to the physics sources.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/math/Vec.h"

namespace vx {
class Collider;
}

namespace vx::physics {

struct MeshStore;

// `moving` asks for a shape a moving body can carry (meshes become their convex hull). A mesh
// keeps its triangle data in `store`. Null when the collider describes no usable shape.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, Vec3 scale, bool moving,
                                            std::unique_ptr<MeshStore>& store);

// Smooths contacts on the inner edges of fixed triangle meshes; installed once per process.
void InstallEdgeSmoothing();

}  // namespace vx::physics
