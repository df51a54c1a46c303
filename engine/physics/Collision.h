#pragma once
// What a contact call carries. Contacts name the scene object that owns the touching collider,
// so a component can check the other side's tag ("Player") without knowing about bodies.
#include <vector>

#include "engine/math/Vec.h"

namespace vx {

class SceneObject;
class Collider;
class RigidBody;

struct ContactPoint {
  Vec3 point;        // world position
  Vec3 normal;       // world direction, pointing from the other object towards this one
  float separation;  // negative while the surfaces overlap
};

struct Collision {
  SceneObject* other = nullptr;  // owner of the other collider
  Collider* otherCollider = nullptr;
  RigidBody* otherBody = nullptr;  // null for a collider without a body
  Collider* collider = nullptr;    // this side's collider that touched
  // Total impulse the contact applied to this side during the physics step in which the
  // touch began (newton seconds); its length is the strength of the hit.
  Vec3 impulse;
  Vec3 relativeVelocity;  // velocity of the other side relative to this one
  std::vector<ContactPoint> contacts;
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* body = nullptr;      // the body the collider belongs to, if any
  SceneObject* object = nullptr;  // owner of the collider
};

}  // namespace vx
