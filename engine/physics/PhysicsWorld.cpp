/*
 * Runs the Bullet simulation behind the scene's bodies and colliders. Activation only queues a
 * component; Flush later turns the queues into Participant records, which own the Bullet objects.
 * Each PhysicsStep then copies transforms in, runs the sub-steps while the contact tracker
 * watches, copies poses out, and delivers contact calls last, when the simulation is no longer
 * running. Raycasts flush first and then search Bullet's broadphase. Components hold handles to
 * records, so a handle must be cleared before its record is removed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Participant.h"
#include "engine/physics/PhysicsAction.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeBuilder.h"

namespace vx {
using namespace physics;

namespace {

constexpr float kSleepVelocity = 0.1f;

// Within a hundredth of a millimetre and almost the same rotation. The absolute dot product is
// used because q and -q turn a vector the same way.
bool SamePose(Vec3 a, Quat qa, Vec3 b, Quat qb) {
  return (a - b).SqrLength() < 1e-10f && std::fabs(Quat::Dot(qa, qb)) > 1 - 1e-7f;
}

// Bullet keeps pow(1 - damping, dt) of the velocity, so this makes the decay exp(-drag * dt)
// whatever the sub-step length. A drag of 1 gives a damping of about 0.632, which leaves some 37%
// of the speed after one second.
float DampingOf(float drag) { return drag <= 0 ? 0 : std::min(1.0f, 1.0f - std::exp(-drag)); }

bool Usable(const SceneObject* o) { return o && !o->dying() && o->IsShown(); }

}  // namespace

// ------------------------------------------------------------------ the world's record keeping

btTransform ShapeWorldPose(const Collider& c) {
  // The centre is in local space, so it is scaled first, then rotated, then moved. The scale
  // itself is not part of the pose: MakeShape receives it separately.
  const Transform& t = c.object().transform();
  Quat r = t.rotation();
  return ToBt(t.position() + r * Vec3::Scale(c.center, t.lossyScale()), r);
}

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  // Penetration is always pushed out by position, never by velocity, so a landing body does
  // not hop back up off the ground.
  world->getSolverInfo().m_splitImpulse = true;
  world->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  // Fixed colliders sleep and keep their bounds until something moves them.
  world->setForceUpdateAllAabbs(false);
  InstallEdgeSmoothing();
}

PhysicsWorld::Impl::~Impl() {
  // The world holds plain pointers to the objects the records own, so they are taken out before
  // byId frees them. Chunk members have no object, and a chunk that was never finished is not in
  // the world yet.
  for (auto& [id, p] : byId) {
    if (p->isBody)
      world->removeRigidBody(p->rigid());
    else if (p->object && (!p->isChunk || p->inWorld))
      world->removeCollisionObject(p->object.get());
  }
  byId.clear();
}

// Null once the record is gone. Queues and contact pairs keep ids rather than pointers for this
// reason.
Participant* PhysicsWorld::Impl::Live(std::uint32_t id) const {
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second.get();
}

// Takes ownership through byId; the returned reference survives a rehash because the record itself
// lives on the heap. Chunks and their members stay out of both lists, since SyncIn and SyncOut
// have no pose to copy for them one by one.
Participant& PhysicsWorld::Impl::Add(std::unique_ptr<Participant> p) {
  p->id = nextId++;
  Participant& ref = *p;
  if (ref.isBody)
    bodies.push_back(&ref);
  else if (ref.object && !ref.isChunk)
    loose.push_back(&ref);
  byId[ref.id] = std::move(p);
  return ref;
}

// Frees the record, so the caller must clear the handles that point to it first. The Bullet object
// leaves the world and the tracker drops the record's pairs before the memory goes; those pairs
// end without an exit call.
void PhysicsWorld::Impl::Remove(Participant* p) {
  if (p->isBody) {
    world->removeRigidBody(p->rigid());
  } else {
    p->collider->object().transform().Unwatch(*this, p->id);
    if (p->chunk)
      RemoveFromChunk(*p);
    else
      world->removeCollisionObject(p->object.get());
  }
  contacts.Forget(p->id);
  auto& list = p->isBody ? bodies : loose;
  // The last entry fills the gap, so the lists do not keep their order. A chunk member is in
  // neither list and is simply not found.
  if (auto it = std::find(list.begin(), list.end(), p); it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  byId.erase(p->id);
}

// Starts at the collider's own object and climbs, so with nested bodies the nearest active one
// wins.
RigidBody* PhysicsWorld::Impl::OwnerBody(const Collider& c) {
  for (SceneObject* o = &c.object(); o; o = o->parent())
    for (auto* rb : o->GetAll<RigidBody>())
      if (rb->IsActive()) return rb;
  return nullptr;
}

// Collects in depth-first order, and this order decides the compound's child order. Hidden
// children and branches with an active body of their own are skipped whole; triggers are left out
// because they always stand alone.
void PhysicsWorld::Impl::Gather(SceneObject& o, std::vector<Collider*>& out) {
  for (auto* c : o.GetAll<Collider>())
    if (c->IsActive() && !c->isTrigger) out.push_back(c);
  for (auto& child : o.children()) {
    if (!child->IsShown()) continue;
    bool ownBody = false;
    for (auto* other : child->GetAll<RigidBody>()) ownBody = ownBody || other->IsActive();
    if (!ownBody) Gather(*child, out);
  }
}

// Expresses each collider relative to the body's centre of mass, where Bullet puts a body's
// origin. With the body at (10, 0, 0), unrotated, com (0, 1, 0) and a collider at (10, 2, 0), the
// child lands at (0, 2, 0) - (0, 1, 0) = (0, 1, 0).
PhysicsWorld::Impl::BodyShape PhysicsWorld::Impl::BuildBodyShape(
    const RigidBody& rb, const std::vector<Collider*>& colliders, Vec3 com) {
  BodyShape out;
  out.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
  const Transform& bt = rb.object().transform();
  const Vec3 origin = bt.position();
  const Quat inverse = bt.rotation().Inverse();
  for (Collider* c : colliders) {
    std::unique_ptr<MeshStore> store;
    auto shape = MakeShape(*c, c->object().transform().lossyScale(), true, store);
    if (!shape) {
      engine.log().Error("collider on \"" + c->object().name() + "\" has no usable shape");
      continue;
    }
    btTransform world = ShapeWorldPose(*c);
    Vec3 p = inverse * (FromBt(world.getOrigin()) - origin) - com;
    Quat r = inverse * FromBt(world.getRotation());
    out.compound->addChildShape(ToBt(p, r), shape.get());
    out.shapes.push_back(std::move(shape));
    if (store) out.meshes.push_back(std::move(store));
    // Added only once the shape exists, so a collider's place in this list equals its compound
    // child index. ColliderAt depends on that.
    out.colliders.push_back(c);
  }
  out.compound->recalculateLocalAabb();
  return out;
}

// Bullet reads a mass of zero as immovable, which suits a kinematic body but not a moving one,
// hence the floor of one gram in kilograms. A body without shapes has nothing to compute an
// inertia from and gets a small one in proportion to its mass, so it can still turn.
void PhysicsWorld::Impl::ApplyMass(Participant& p) {
  const RigidBody& rb = *p.body;
  btRigidBody* r = p.rigid();
  if (rb.isKinematic) {
    r->setMassProps(0, btVector3(0, 0, 0));
  } else {
    float mass = std::max(rb.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (p.compound->getNumChildShapes() > 0)
      p.compound->calculateLocalInertia(mass, inertia);
    else
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    r->setMassProps(mass, inertia);
  }
  r->updateInertiaTensor();
}

void PhysicsWorld::Impl::CreateBody(RigidBody& rb) {
  std::vector<Collider*> found;
  Gather(rb.object(), found);
  for (Collider* c : found)
    if (c->physicsHandle()) {  // it stood on its own until its body came
      Participant* alone = c->physicsHandle().get();
      c->physicsHandle().set(nullptr);
      Remove(alone);
    }
  auto made = std::make_unique<Participant>();
  made->isBody = true;
  made->body = &rb;
  made->com = rb.centerOfMass;
  BodyShape shape = BuildBodyShape(rb, found, made->com);
  made->colliders = std::move(shape.colliders);
  made->shapes = std::move(shape.shapes);
  made->meshes = std::move(shape.meshes);
  made->compound = std::move(shape.compound);

  const Transform& t = rb.object().transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  // There is no motion state, because the Sync methods and MoveKinematic carry the poses. The zero
  // mass is a placeholder until ApplyMass, which has to run before addRigidBody: Bullet decides
  // there whether the body counts as static.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, made->compound.get());
  info.m_startWorldTransform = ToBt(pos + rot * made->com, rot);
  // A Bullet body has one friction and one bounciness for its whole compound, so the first
  // collider's values count for every child.
  info.m_friction = made->colliders.empty() ? 0.6f : made->colliders.front()->friction;
  info.m_restitution = made->colliders.empty() ? 0 : made->colliders.front()->bounciness;
  info.m_linearDamping = DampingOf(rb.drag);
  info.m_angularDamping = DampingOf(rb.angularDrag);
  info.m_linearSleepingThreshold = kSleepVelocity;
  info.m_angularSleepingThreshold = kSleepVelocity;
  made->object = std::make_unique<btRigidBody>(info);
  btRigidBody* r = made->rigid();

  Participant& p = Add(std::move(made));
  r->setUserPointer(&p);
  ApplyMass(p);
  if (rb.isKinematic) {
    r->setCollisionFlags(r->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Kept awake for good. Resting is therefore false for a kinematic body, and its pairs end as
    // soon as the contact does instead of being carried over.
    r->setActivationState(DISABLE_DEACTIVATION);
    p.group = kKinematic;
    // Bullet tests a pair only when each side's mask accepts the other's group. Kinematic bodies
    // leave out fixed colliders and each other, since neither side of such a pair could be pushed.
    p.mask = kDynamic | kTrigger;
  } else {
    p.group = kDynamic;
    p.mask = kDynamic | kStatic | kKinematic | kTrigger;
    if (!rb.useGravity) r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r->setLinearFactor(btVector3(rb.freezePosition[0] ? 0 : 1, rb.freezePosition[1] ? 0 : 1,
                                 rb.freezePosition[2] ? 0 : 1));
    r->setAngularFactor(btVector3(rb.freezeRotation[0] ? 0 : 1, rb.freezeRotation[1] ? 0 : 1,
                                  rb.freezeRotation[2] ? 0 : 1));
    r->setLinearVelocity(ToBt(rb.velocity()));
    r->setAngularVelocity(ToBt(rb.angularVelocity()));
  }
  ApplyContinuous(p);
  world->addRigidBody(r, p.group, p.mask);
  if (!rb.useGravity && !rb.isKinematic) r->setGravity(btVector3(0, 0, 0));
  // Every stored pose starts at the transform's current one. Otherwise the first blend would slide
  // the body in from the origin, and SyncIn would take the difference for a move made by someone
  // else.
  p.kinFrom = p.kinTo = r->getWorldTransform();
  p.prevPos = p.curPos = pos;
  p.prevRot = p.curRot = rot;
  p.writtenPos = pos;
  p.writtenRot = rot;
  rb.physicsHandle().set(&p);
  // Uses the record's list rather than what Gather found, so a collider that gave no shape keeps
  // an empty handle.
  for (Collider* c : p.colliders) c->physicsHandle().set(&p);
}

// A motion threshold of zero switches Bullet's swept test off. That also covers an empty compound,
// which has no bounds to measure.
void PhysicsWorld::Impl::ApplyContinuous(Participant& p) {
  btRigidBody* r = p.rigid();
  if (!p.body->continuousCollision || p.compound->getNumChildShapes() == 0) {
    r->setCcdMotionThreshold(0);
    return;
  }
  // Swept with a sphere that fits inside the body's thinnest side, whenever it moves more
  // than half of that side in one sub-step.
  btVector3 lo, hi;
  p.compound->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 size = hi - lo;
  // The lower limit keeps a very flat shape from bringing the threshold near zero, the value that
  // means off.
  float thinnest = std::max(0.02f, std::min({size.x(), size.y(), size.z()}));
  r->setCcdMotionThreshold(thinnest * 0.25f);
  r->setCcdSweptSphereRadius(thinnest * 0.4f);
}

// Replaces the compound after colliders joined or left, while the Bullet body, its velocity and
// its record id stay the same. The body is out of the world meanwhile, so no cached contact refers
// to the old child indices.
void PhysicsWorld::Impl::RebuildBody(Participant& p) {
  btRigidBody* r = p.rigid();
  world->removeRigidBody(r);
  // The object's pose as the physics has it, under the (possibly new) centre of mass.
  const btTransform old = r->getWorldTransform();
  const Quat rot = FromBt(old.getRotation());
  // The object's position is recovered with the old centre of mass, before p.com changes. Swapping
  // these two lines would shift the object by the difference between the two centres.
  const Vec3 pos = FromBt(old.getOrigin()) - rot * p.com;
  p.com = p.body->centerOfMass;
  BodyShape shape = BuildBodyShape(*p.body, p.colliders, p.com);
  // Cleared on the whole old list and set again below on the new one, so a collider whose shape
  // could not be rebuilt does not keep a handle to this body.
  for (Collider* c : p.colliders) c->physicsHandle().set(nullptr);
  // The body must point to the new compound before the moves below free the old one.
  r->setCollisionShape(shape.compound.get());
  p.colliders = std::move(shape.colliders);
  p.shapes = std::move(shape.shapes);
  p.meshes = std::move(shape.meshes);
  p.compound = std::move(shape.compound);
  for (Collider* c : p.colliders) c->physicsHandle().set(&p);
  btTransform now = ToBt(pos + rot * p.com, rot);
  r->setWorldTransform(now);
  r->setInterpolationWorldTransform(now);
  ApplyMass(p);
  ApplyContinuous(p);
  world->addRigidBody(r, p.group, p.mask);
}

// Makes a separate Bullet object for a collider without a body. When no shape can be made it logs
// and returns with the handle still empty; the collider has already left the queue, so it is tried
// again only after another activation.
void PhysicsWorld::Impl::CreateLoose(Collider& c) {
  auto made = std::make_unique<Participant>();
  std::unique_ptr<MeshStore> store;
  auto shape = MakeShape(c, c.object().transform().lossyScale(), false, store);
  if (!shape) {
    engine.log().Error("collider on \"" + c.object().name() + "\" has no usable shape");
    return;
  }
  made->collider = &c;
  made->trigger = c.isTrigger;
  made->object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = made->object.get();
  o->setCollisionShape(shape.get());
  o->setWorldTransform(ShapeWorldPose(c));
  o->setFriction(c.friction);
  o->setRestitution(c.bounciness);
  int flags = o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // With this flag Bullet calls the contact-added callback for the object's contacts. It is set
  // just for shapes that came with mesh data.
  if (store) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o->setCollisionFlags(flags);
  // Put to sleep at once: Bullet then skips it when refreshing bounds, and Resting sees it as at
  // rest. Whoever moves it has to call updateSingleAabb.
  o->setActivationState(ISLAND_SLEEPING);
  made->shapes.push_back(std::move(shape));
  if (store) made->meshes.push_back(std::move(store));
  Participant& p = Add(std::move(made));
  o->setUserPointer(&p);
  p.group = c.isTrigger ? kTrigger : kStatic;
  p.mask = c.isTrigger ? (kDynamic | kKinematic) : kDynamic;
  world->addCollisionObject(o, p.group, p.mask);
  c.physicsHandle().set(&p);
  c.object().transform().Watch(*this, p.id);
}

bool PhysicsWorld::Impl::Mergeable(const Collider& c) {
  // Triangle meshes keep their own object: their contacts need the mesh's edge data, which a
  // compound's children do not pass on.
  if (c.isTrigger) return false;
  if (c.kind() != ShapeKind::Mesh) return true;
  return static_cast<const MeshCollider&>(c).convex;
}

void PhysicsWorld::Impl::AddToChunk(Collider& c) {
  std::unique_ptr<MeshStore> store;
  auto shape = MakeShape(c, c.object().transform().lossyScale(), false, store);
  if (!shape) {
    engine.log().Error("collider on \"" + c.object().name() + "\" has no usable shape");
    return;
  }
  const btTransform pose = ShapeWorldPose(c);
  // floor rather than a plain cast, which rounds towards zero: a position half a chunk below zero
  // belongs to cell -1, while a cast would put it in cell 0 and make that cell twice as wide.
  const auto cell = [](btScalar v) { return static_cast<long long>(std::floor(v / kChunkSize)); };
  const auto key = std::make_tuple(cell(pose.getOrigin().x()), cell(pose.getOrigin().z()),
                                   c.friction, c.bounciness);
  Participant*& chunk = chunks[key];
  if (!chunk) {
    auto made = std::make_unique<Participant>();
    // The chunk's object keeps the identity transform, so each child's pose in the compound is its
    // world pose. It enters the world in FinishChunks, after a whole batch of members has been
    // added.
    made->isChunk = true;
    made->compound = std::make_unique<btCompoundShape>(true);
    made->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = made->object.get();
    o->setCollisionShape(made->compound.get());
    o->setFriction(c.friction);
    o->setRestitution(c.bounciness);
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);
    made->group = kStatic;
    made->mask = kDynamic;
    chunk = &Add(std::move(made));
    o->setUserPointer(chunk);
  }
  auto made = std::make_unique<Participant>();
  made->collider = &c;
  made->chunk = chunk;
  // Read before addChildShape, so it is the index the new child is about to get, and the same
  // place the member takes in chunk->members.
  made->child = chunk->compound->getNumChildShapes();
  made->group = kStatic;
  made->mask = kDynamic;
  chunk->compound->addChildShape(pose, shape.get());
  made->shapes.push_back(std::move(shape));
  Participant& p = Add(std::move(made));
  chunk->members.push_back(&p);
  // The flag keeps a chunk from being listed twice. FinishChunks may free an empty chunk, and a
  // second entry would then point to freed memory.
  if (!chunk->dirty) {
    chunk->dirty = true;
    dirtyChunks.push_back(chunk);
  }
  c.physicsHandle().set(&p);
  c.object().transform().Watch(*this, p.id);
}

// Until FinishChunks runs, the chunk keeps its old bounds, which are too wide at worst and so miss
// nothing.
void PhysicsWorld::Impl::RemoveFromChunk(Participant& m) {
  Participant& chunk = *m.chunk;
  const auto at = static_cast<std::size_t>(m.child);
  // The last child takes the place of the one removed.
  chunk.compound->removeChildShapeByIndex(m.child);
  // Mirrors the swap Bullet just made. Removing child 1 of 4 puts member 3 at place 1 with child =
  // 1. When the removed member is itself the last, it is copied onto itself and popped, which is
  // why its own fields are reset only afterwards.
  chunk.members[at] = chunk.members.back();
  chunk.members[at]->child = m.child;
  chunk.members.pop_back();
  m.chunk = nullptr;
  m.child = -1;
  if (!chunk.dirty) {
    chunk.dirty = true;
    dirtyChunks.push_back(&chunk);
  }
}

// A member that moved leaves its chunk and becomes a loose collider, so later moves cost one
// bounds update instead of a change to the compound. It keeps its id, handle, shape and watch, so
// its contact pairs carry on, and it does not merge again while this record lives.
void PhysicsWorld::Impl::Expel(Participant& m) {
  RemoveFromChunk(m);
  const Collider& c = *m.collider;
  m.object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = m.object.get();
  o->setCollisionShape(m.shapes.front().get());
  o->setWorldTransform(ShapeWorldPose(c));
  o->setFriction(c.friction);
  o->setRestitution(c.bounciness);
  o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  o->setActivationState(ISLAND_SLEEPING);
  o->setUserPointer(&m);
  world->addCollisionObject(o, m.group, m.mask);
  loose.push_back(&m);
}

// Applies the batched changes to each touched chunk: new bounds, entry into the world with the
// first members, or removal once it is empty. Chunk ids never appear in contact pairs, because the
// tracker resolves them to members, so nothing has to be forgotten here.
void PhysicsWorld::Impl::FinishChunks() {
  for (Participant* chunk : dirtyChunks) {
    chunk->dirty = false;
    btCollisionObject* o = chunk->object.get();
    if (chunk->members.empty()) {
      if (chunk->inWorld) world->removeCollisionObject(o);
      // The chunk leaves the lookup table before byId frees it, so AddToChunk cannot find a dead
      // pointer under the same key.
      std::erase_if(chunks, [&](const auto& kv) { return kv.second == chunk; });
      byId.erase(chunk->id);
      continue;
    }
    chunk->compound->recalculateLocalAabb();
    if (!chunk->inWorld) {
      world->addCollisionObject(o, chunk->group, chunk->mask);
      chunk->inWorld = true;
    } else {
      // A chunk sleeps, so Bullet does not refresh its broadphase bounds on its own.
      world->updateSingleAabb(o);
    }
  }
  dirtyChunks.clear();
}

// Only notes the id. An object moved several times is listed several times, which does no harm:
// the later entries set the same pose again.
void PhysicsWorld::Impl::ObjectMoved(std::uint32_t id) { moved.push_back(id); }

// Turns queued activations into records. It runs at the start of a step and before each raycast,
// so components activated since then are already in the world for both.
void PhysicsWorld::Impl::Flush() {
  if (pendingBodies.empty() && pendingColliders.empty()) return;
  // Bodies first, so that their colliders join them instead of standing alone.
  auto bodiesNow = std::move(pendingBodies);
  pendingBodies.clear();
  // A component may have been hidden again since it was queued, or have gained its record in
  // another way, so both are checked here and for colliders below.
  for (RigidBody* rb : bodiesNow)
    if (rb->IsActive() && !rb->physicsHandle()) CreateBody(*rb);
  auto collidersNow = std::move(pendingColliders);
  pendingColliders.clear();
  std::vector<Participant*> grown;
  for (Collider* c : collidersNow) {
    if (!c->IsActive() || c->physicsHandle()) continue;
    RigidBody* owner = c->isTrigger ? nullptr : OwnerBody(*c);
    if (owner && !owner->physicsHandle()) CreateBody(*owner);
    if (c->physicsHandle()) continue;  // the new body took it
    // Joining colliders are collected and their body is rebuilt once after the loop: three new
    // colliders on one body cost one rebuild, not three.
    if (owner && owner->physicsHandle()) {
      Participant* p = owner->physicsHandle().get();
      p->colliders.push_back(c);
      if (std::find(grown.begin(), grown.end(), p) == grown.end()) grown.push_back(p);
    } else if (mergeStatics && Mergeable(*c)) {
      AddToChunk(*c);
    } else {
      CreateLoose(*c);
    }
  }
  for (Participant* p : grown) RebuildBody(*p);
  FinishChunks();
}

// Carries changes made to transforms since the last step into Bullet. Kinematic bodies get a start
// and a target, dynamic bodies are moved only when someone else changed their transform, and loose
// colliders are handled from the moved list.
void PhysicsWorld::Impl::SyncIn() {
  for (Participant* p : bodies) {
    btRigidBody* r = p->rigid();
    const Transform& t = p->body->object().transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    if (p->body->isKinematic) {
      p->kinFrom = r->getWorldTransform();
      p->kinTo = ToBt(pos + rot * p->com, rot);
      continue;
    }
    // Compared with what Write last left in the transform, not with the body's own pose: an
    // interpolated body shows a blended pose that differs from the simulated one without anyone
    // having moved it.
    if (SamePose(pos, rot, p->writtenPos, p->writtenRot)) continue;
    // Something moved the object itself: the body jumps there, keeping its velocity.
    btTransform placed = ToBt(pos + rot * p->com, rot);
    r->setWorldTransform(placed);
    r->setInterpolationWorldTransform(placed);
    r->activate(true);
    world->updateSingleAabb(r);
    // Both ends of the blend jump along, so the body is not drawn sliding from its old place to
    // the new one.
    p->prevPos = p->curPos = p->writtenPos = pos;
    p->prevRot = p->curRot = p->writtenRot = rot;
  }
  // Colliders without a body are looked at only when something moved them.
  auto now = std::move(moved);
  moved.clear();
  for (std::uint32_t id : now) {
    // The record may have been removed after the move was noted.
    Participant* p = Live(id);
    if (!p || p->isBody || p->isChunk) continue;
    if (p->chunk) {
      Expel(*p);
      continue;
    }
    p->object->setWorldTransform(ShapeWorldPose(*p->collider));
    world->updateSingleAabb(p->object.get());
  }
  FinishChunks();
}

// Places kinematic bodies part of the way before each sub-step: with four sub-steps the fractions
// are 0.25, 0.5, 0.75 and 1. Bullet derives a kinematic body's velocity from its change of pose,
// so even steps push or carry other bodies smoothly.
void PhysicsWorld::Impl::MoveKinematic(float fraction) {
  for (Participant* p : bodies) {
    if (!p->body->isKinematic) continue;
    btTransform t;
    t.setOrigin(p->kinFrom.getOrigin().lerp(p->kinTo.getOrigin(), fraction));
    t.setRotation(p->kinFrom.getRotation().slerp(p->kinTo.getRotation(), fraction));
    p->rigid()->setWorldTransform(t);
  }
}

// Turns Bullet's centre-of-mass poses back into object poses and shifts the pair used for
// blending. Interpolated bodies are not written here but in PhysicsStepsDone; kinematic ones are
// skipped because their transform is the source.
void PhysicsWorld::Impl::SyncOut() {
  for (Participant* p : bodies) {
    if (p->body->isKinematic) continue;
    const btTransform& w = p->rigid()->getWorldTransform();
    const Quat rot = FromBt(w.getRotation());
    const Vec3 pos = FromBt(w.getOrigin()) - rot * p->com;
    p->prevPos = p->curPos;
    p->prevRot = p->curRot;
    p->curPos = pos;
    p->curRot = rot;
    if (!p->body->interpolate) Write(*p, pos, rot);
  }
}

void PhysicsWorld::Impl::Write(Participant& p, Vec3 pos, Quat rot) {
  // A body at rest leaves its transform untouched.
  if (SamePose(pos, rot, p.writtenPos, p.writtenRot)) return;
  Transform& t = p.body->object().transform();
  t.SetPosition(pos);
  t.SetRotation(rot);
  // What the transform holds after the round trip through its parent, to recognise it later.
  p.writtenPos = t.position();
  p.writtenRot = t.rotation();
}

// ------------------------------------------------------------------ contact calls

SceneObject* PhysicsWorld::Impl::ObjectOf(std::uint32_t id, Collider* c) const {
  Participant* p = Live(id);
  if (!p) return nullptr;
  if (!p->isBody) return &p->collider->object();
  // A child collider may have left the body since the pair began; the body stands for it.
  if (c && std::find(p->colliders.begin(), p->colliders.end(), c) != p->colliders.end())
    return &c->object();
  return &p->body->object();
}

Collider* PhysicsWorld::Impl::ColliderOf(std::uint32_t id, Collider* c) const {
  Participant* p = Live(id);
  if (!p) return nullptr;
  if (!p->isBody) return p->collider;
  return std::find(p->colliders.begin(), p->colliders.end(), c) != p->colliders.end() ? c : nullptr;
}

RigidBody* PhysicsWorld::Impl::BodyOf(std::uint32_t id) const {
  Participant* p = Live(id);
  return p && p->isBody ? p->body : nullptr;
}

template <class Call>
void PhysicsWorld::Impl::CallSide(const PairState& s, bool sideA, Call&& call) {
  // The receivers: the side's collider object, then its body's object when that differs.
  // Everything is looked up again before each call, since a call may hide or destroy either
  // side.
  for (int pass = 0; pass < 2; ++pass) {
    // With a collider on a child of the body, pass 0 calls the child's components and pass 1 the
    // body object's. When both are the same object, pass 1 returns, so nothing is told twice.
    SceneObject* self = ObjectOf(sideA ? s.a : s.b, sideA ? s.colliderA : s.colliderB);
    if (pass == 1) {
      RigidBody* rb = BodyOf(sideA ? s.a : s.b);
      if (!rb || &rb->object() == self) return;
      self = &rb->object();
    }
    if (!Usable(self)) return;
    SceneObject* receiver = self;
    // Walked by index, because a call may add components and so invalidate an iterator.
    for (std::size_t i = 0; i < receiver->components().size(); ++i) {
      SceneObject* me = ObjectOf(sideA ? s.a : s.b, sideA ? s.colliderA : s.colliderB);
      SceneObject* other = ObjectOf(sideA ? s.b : s.a, sideA ? s.colliderB : s.colliderA);
      if (!Usable(me) || !Usable(other) || !Usable(receiver)) return;
      Component* c = receiver->components()[i].get();
      if (c->IsActive()) call(*c, *other);
    }
  }
}

// Exits go first, so a body that leaves one trigger and enters another in the same step is told in
// that order. Within a pair, side a hears before side b.
void PhysicsWorld::Impl::Deliver(const std::vector<PairState>& entered,
                                 const std::vector<PairState>& exited,
                                 const std::vector<PairState>& collided) {
  for (const PairState& s : exited) {
    CallSide(s, true, [](Component& c, SceneObject& o) { c.OnTriggerExited(o); });
    CallSide(s, false, [](Component& c, SceneObject& o) { c.OnTriggerExited(o); });
  }
  for (const PairState& s : entered) {
    CallSide(s, true, [](Component& c, SceneObject& o) { c.OnTriggerEntered(o); });
    CallSide(s, false, [](Component& c, SceneObject& o) { c.OnTriggerEntered(o); });
  }
  for (const PairState& s : collided) {
    for (int side = 0; side < 2; ++side) {
      const bool a = side == 0;
      Collision hit;
      // The pair is stored as side a sees it, so side b gets the signs turned round. If b
      // approaches a resting a at 3 m/s along X, a is told a relative velocity of 3 and b is told
      // -3. The contact points are the same for both.
      hit.impulse = a ? s.impulseOnA : -s.impulseOnA;
      hit.relativeVelocity = a ? s.relativeVelocity : -s.relativeVelocity;
      hit.contacts = s.contactsOnA;
      if (!a)
        for (auto& cp : hit.contacts) cp.normal = -cp.normal;
      CallSide(s, a, [&](Component& c, SceneObject& other) {
        hit.other = &other;
        hit.collider = ColliderOf(a ? s.a : s.b, a ? s.colliderA : s.colliderB);
        hit.otherCollider = ColliderOf(a ? s.b : s.a, a ? s.colliderB : s.colliderA);
        hit.otherBody = BodyOf(a ? s.b : s.a);
        c.OnCollided(hit);
      });
    }
  }
}

bool PhysicsWorld::Impl::Resting(std::uint32_t id) const {
  Participant* p = Live(id);
  // The chunk test comes first because a member has no object to ask. A missing record counts as
  // not resting, so its pairs are not carried over.
  return p && (p->chunk || !p->object->isActive());
}

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Engine& engine) { return engine.system<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->world->setGravity(ToBt(g));
  // Bullet's own setGravity passes over sleeping bodies, so each one that uses gravity is set and
  // woken here; otherwise a resting body would ignore the change.
  for (Participant* p : impl_->bodies) {
    if (p->body->isKinematic || !p->body->useGravity) continue;
    p->rigid()->setGravity(ToBt(g));
    p->rigid()->activate(true);
  }
}

// At least one, because PhysicsStep divides by this number.
void PhysicsWorld::SetSubsteps(int n) { substeps_ = std::clamp(n, 1, 16); }

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::staticCount() const {
  std::size_t n = 0;
  // Counts colliders, not Bullet objects: a chunk has no collider of its own, but each member
  // does. A hundred boxes merged into one chunk add 100 here and 1 to worldObjectCount.
  for (const auto& [id, p] : impl_->byId) n += p->collider && !p->trigger;
  return n;
}

std::size_t PhysicsWorld::worldObjectCount() const {
  return static_cast<std::size_t>(impl_->world->getNumCollisionObjects());
}

// Affects colliders flushed from now on; those already in the world stay as they are.
void PhysicsWorld::SetMergeStatics(bool merge) { impl_->mergeStatics = merge; }

void PhysicsWorld::AddAction(PhysicsAction& action) {
  auto& a = impl_->actions;
  if (std::find(a.begin(), a.end(), &action) == a.end()) a.push_back(&action);
}

void PhysicsWorld::RemoveAction(PhysicsAction& action) { std::erase(impl_->actions, &action); }

void PhysicsWorld::Activated(RigidBody& body) {
  auto& p = impl_->pendingBodies;
  if (std::find(p.begin(), p.end(), &body) == p.end()) p.push_back(&body);
}

void PhysicsWorld::Deactivated(RigidBody& body) {
  std::erase(impl_->pendingBodies, &body);
  if (!body.physicsHandle()) return;
  Participant* p = body.physicsHandle().get();
  body.physicsHandle().set(nullptr);
  // Colliders still shown fall back to standing alone (or join an outer body).
  for (Collider* c : p->colliders) {
    c->physicsHandle().set(nullptr);
    if (c->IsActive()) impl_->pendingColliders.push_back(c);
  }
  impl_->Remove(p);
  body.SetVelocity({});  // shown again, it starts at rest
  body.SetAngularVelocity({});
}

void PhysicsWorld::Activated(Collider& collider) {
  auto& p = impl_->pendingColliders;
  if (std::find(p.begin(), p.end(), &collider) == p.end()) p.push_back(&collider);
}

void PhysicsWorld::Deactivated(Collider& collider) {
  std::erase(impl_->pendingColliders, &collider);
  if (!collider.physicsHandle()) return;
  Participant* p = collider.physicsHandle().get();
  collider.physicsHandle().set(nullptr);
  if (p->isBody) {
    // Taken off the list first, since RebuildBody builds the new compound from what is left on it.
    std::erase(p->colliders, &collider);
    impl_->RebuildBody(*p);
  } else {
    impl_->Remove(p);
  }
}

namespace {

// Slab test against a box in its own frame. Exact, where Bullet's iterative ray cast loses
// centimetres (and sometimes the hit) on the long boxes roads are made of. A ray starting
// inside the box does not hit it, as with every other shape.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose,
            const btVector3& half, btScalar& fraction, btVector3& normal) {
  const btTransform inverse = pose.inverse();
  const btVector3 a = inverse * from, d = inverse * to - a;
  // The part of the ray inside every slab seen so far, as fractions of its length. For half size 1
  // at the origin and a ray from x = -3 to 3, t1 = 2/6 and t2 = 4/6, so it enters at 0.333 through
  // the face with normal -X.
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      // Running parallel to this pair of faces, the ray either stays between them all along or
      // misses the box.
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
    btScalar s = -1;  // in through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  // No face was crossed on the way in, so the ray began inside the box or on its surface.
  if (axis < 0) return false;
  btVector3 n(0, 0, 0);
  n[axis] = side;
  fraction = enter;
  normal = pose.getBasis() * n;
  return true;
}

// Collects the nearest hit among the objects the broadphase offers. Those come in no useful order,
// so each is tested and best keeps the smallest fraction. It starts at 1, so a hit exactly at the
// ray's end does not count.
struct RayQuery : btBroadphaseRayCallback {
  btVector3 from, to;
  const RaycastFilter* filter = nullptr;
  btScalar best = 1;
  btVector3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;
  int child = -1;

  // Fills the fields Bullet's tree walk reads. A zero component gets a huge inverse in place of a
  // division by zero.
  RayQuery(const btVector3& f, const btVector3& t) : from(f), to(t) {
    btVector3 dir = (t - f).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(t - f);
  }

  void Shape(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose,
             int index) {
    btScalar fraction = 1;
    btVector3 n;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      auto* box = static_cast<const btBoxShape*>(shape);
      if (!RayBox(from, to, pose, box->getHalfExtentsWithMargin(), fraction, n)) return;
    } else {
      btCollisionWorld::ClosestRayResultCallback one(from, to);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to),
                                      const_cast<btCollisionObject*>(o), shape, pose, one);
      if (!one.hasHit()) return;
      fraction = one.m_closestHitFraction;
      n = one.m_hitNormalWorld;
    }
    if (fraction >= best) return;
    best = fraction;
    normal = n;
    object = o;
    child = index;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* p = static_cast<const Participant*>(o->getUserPointer());
    if (!p) return true;
    if (p->trigger && !filter->hitTriggers) return true;
    // The first test matters: without it, a null ignoreBody would match every record that has no
    // body and hide all the loose colliders.
    if (filter->ignoreBody && p->body == filter->ignoreBody) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (p->isChunk) {
      // Thousands of children: only those the ray's box meets, through the compound's tree
      // (a chunk's object sits at the origin, so its children are placed in world space).
      auto* compound = static_cast<const btCompoundShape*>(shape);
      struct Leaves : btDbvt::ICollide {
        RayQuery* query;
        const btCollisionObject* object;
        const btCompoundShape* compound;
        void Process(const btDbvtNode* leaf) override {
          // The leaf holds the compound child index, which is also the member's place in the
          // chunk, so the hit can be traced back to its collider.
          const int i = leaf->dataAsInt;
          query->Shape(object, compound->getChildShape(i),
                       object->getWorldTransform() * compound->getChildTransform(i), i);
        }
      } leaves;
      leaves.query = this;
      leaves.object = o;
      leaves.compound = compound;
      if (const btDbvt* tree = compound->getDynamicAabbTree())
        btDbvt::rayTest(tree->m_root, from, to, leaves);
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        Shape(o, compound->getChildShape(i),
              o->getWorldTransform() * compound->getChildTransform(i), i);
    } else {
      Shape(o, shape, o->getWorldTransform(), -1);
    }
    return true;
  }
};

}  // namespace

// Tests against the poses the physics holds, so a transform changed since the last SyncIn does not
// count yet for a record that already exists. On a miss, hit is left as it was.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           const RaycastFilter& filter) {
  impl_->Flush();
  Vec3 dir = direction.Normalized();
  // Written as a negation so that a NaN distance is refused too.
  if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayQuery q(from, to);
  q.filter = &filter;
  impl_->broadphase->rayTest(from, to, q);
  if (!q.object) return false;
  auto* p = static_cast<Participant*>(q.object->getUserPointer());
  // best is a fraction of the ray, and dir has length 1: with maxDistance 50, a fraction of 0.2 is
  // a hit at 10 metres.
  hit.distance = q.best * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = FromBt(q.normal).Normalized();
  hit.collider = p->ColliderAt(q.child);
  hit.body = p->isBody ? p->body : nullptr;
  hit.object = hit.collider ? &hit.collider->object() : &p->owner();
  return true;
}

void PhysicsWorld::BeginFrame(Engine& /*engine*/) {
  // Tried again every frame until an Input system exists.
  if (!pointerHooked_) HookPointer();
}

// The order matters. Records must exist before transforms are read in, and contact calls come
// after SyncOut, so components see the new poses of bodies that do not interpolate and are free to
// change the world.
void PhysicsWorld::PhysicsStep(Engine& /*engine*/, float step) {
  Impl& w = *impl_;
  w.Flush();
  w.SyncIn();
  w.contacts.BeginStep();
  // A step of 0.02 s with four sub-steps gives h = 0.005 s.
  const float h = step / static_cast<float>(substeps_);
  for (int i = 0; i < substeps_; ++i) {
    w.MoveKinematic(static_cast<float>(i + 1) / static_cast<float>(substeps_));
    for (Participant* p : w.bodies) {
      p->approachLinear = p->rigid()->getLinearVelocity();
      p->approachAngular = p->rigid()->getAngularVelocity();
    }
    // Works on a copy, because an action may add or remove actions while it runs. Each is looked
    // up again before its turn, so one removed meanwhile, and perhaps destroyed, is not called.
    auto actions = w.actions;
    for (PhysicsAction* a : actions)
      if (std::find(w.actions.begin(), w.actions.end(), a) != w.actions.end()) a->Substep(*this, h);
    // Zero as the sub-step limit makes Bullet advance by exactly h, with no leftover time of its
    // own carried to the next call.
    w.world->stepSimulation(h, 0, h);
    w.contacts.ScanSubstep(*w.dispatcher);
  }
  ++steps_;
  w.SyncOut();

  std::vector<PairState> entered, exited, collided;
  w.contacts.EndStep(entered, exited, collided, [&w](std::uint32_t id) { return w.Resting(id); });
  w.Deliver(entered, exited, collided);
}

void PhysicsWorld::HookPointer() {
  Input* input = engine_.system<Input>();
  if (!input) return;
  // Set even when another hook is already in place, so that one is left alone for good.
  pointerHooked_ = true;
  if (input->HasPointerRaycast()) return;  // a hook of the run's own (a tool, a test) stays
  // A press the interface does not take lands on the collider under the finger, as the main
  // camera sees it; triggers count, so a mission marker can be tapped.
  input->SetPointerRaycast([this](Vec2 pixel) -> SceneObject* {
    const Camera* camera = Camera::Main(engine_);
    const Application* app = engine_.system<Application>();
    if (!camera) return nullptr;
    Vec2 screen = app ? app->screenSize() : Vec2{1280, 720};
    Ray ray = camera->ScreenPointToRay(pixel, screen);
    RaycastFilter filter;
    filter.hitTriggers = true;
    RaycastHit hit;
    // The ray ends at the camera's far plane, so nothing beyond what it draws can be picked.
    return Raycast(ray.origin, ray.direction, camera->farClip, hit, filter) ? hit.object : nullptr;
  });
}

// Shows interpolated bodies between their last two stepped poses: from x = 1 to x = 2 with a blend
// of 0.25, the transform gets 1.25. Going through Write records that pose, so the next SyncIn does
// not mistake it for a move from outside.
void PhysicsWorld::PhysicsStepsDone(Engine& /*engine*/, float blend) {
  // The engine alone keeps the time owed to the fixed steps, so steps made outside its frame
  // loop cannot skew the blend; a blend outside 0..1 would extrapolate the motion of a step.
  const float alpha = std::clamp(blend, 0.0f, 1.0f);
  for (Participant* p : impl_->bodies) {
    if (!p->body->interpolate || p->body->isKinematic) continue;
    impl_->Write(*p, Vec3::Lerp(p->prevPos, p->curPos, alpha),
                 Quat::Slerp(p->prevRot, p->curRot, alpha));
  }
}

}  // namespace vx
