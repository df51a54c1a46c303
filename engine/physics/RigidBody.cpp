/*
 * Lets callers read, move and push a body whether or not the physics world holds it. While handle_
 * leads to a Bullet body, calls go straight to it; otherwise poses come from the transform, set
 * velocities wait in the component, and pushes do nothing. Poses are converted on the way, because
 * Bullet places a body by its centre of mass and the engine by the object's origin. Changes of
 * mass, centre or kind are passed on to PhysicsWorld::Impl.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Participant.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace vx {
using namespace physics;

namespace {
btRigidBody* Rigid(const Handle& h) { return h ? h.get()->rigid() : nullptr; }
// A push wakes a sleeping body; one that is awake keeps counting towards its sleep, so steady
// small pushes (a parked car's springs) do not keep it awake for ever.
void Wake(btRigidBody* r) {
  // activate() also sets Bullet's deactivation timer back to zero, so calling it on a body that is
  // awake would restart the count towards sleep.
  if (r->getActivationState() == ISLAND_SLEEPING) r->activate(true);
}
}  // namespace

void RigidBody::OnActivated() {
  if (auto* w = PhysicsWorld::Of(engine())) w->Activated(*this);
}

void RigidBody::OnDeactivated() {
  if (auto* w = PhysicsWorld::Of(engine())) w->Deactivated(*this);
}

// Takes the rotated centre offset back off Bullet's origin. With com (0, -0.5, 0), no rotation and
// Bullet's origin at height 2, the object stands at 2.5.
Vec3 RigidBody::position() const {
  if (btRigidBody* r = Rigid(handle_)) {
    Quat q = FromBt(r->getWorldTransform().getRotation());
    return FromBt(r->getWorldTransform().getOrigin()) - q * handle_.get()->com;
  }
  return transform().position();
}

Quat RigidBody::rotation() const {
  if (btRigidBody* r = Rigid(handle_)) return FromBt(r->getWorldTransform().getRotation());
  return transform().rotation();
}

void RigidBody::Teleport(Vec3 pos, Quat rot) {
  Transform& t = transform();
  t.SetPosition(pos);
  t.SetRotation(rot);
  btRigidBody* r = Rigid(handle_);
  if (!r) return;
  Participant& p = *handle_.get();
  btTransform placed = ToBt(pos + rot * p.com, rot);
  // Bullet keeps a second pose for interpolation; left behind, it would still describe the old
  // place.
  r->setWorldTransform(placed);
  r->setInterpolationWorldTransform(placed);
  r->activate(true);
  // Refreshes the broadphase box now, so that queries made before the next step find the body
  // where it has landed.
  if (auto* w = PhysicsWorld::Of(engine())) w->impl().world->updateSingleAabb(r);
  // Start and end are made equal in each pair, so no motion or blend is left across the jump.
  p.kinFrom = p.kinTo = placed;
  p.prevPos = p.curPos = pos;
  p.prevRot = p.curRot = rot;
  // Read back from the transform rather than copied from the arguments, so the record matches what
  // the transform reports, rounding included. This must follow the two Set calls above.
  p.writtenPos = t.position();
  p.writtenRot = t.rotation();
}

Vec3 RigidBody::velocity() const {
  if (btRigidBody* r = Rigid(handle_)) return FromBt(r->getLinearVelocity());
  return velocity_;
}

void RigidBody::SetVelocity(Vec3 v) {
  if (btRigidBody* r = Rigid(handle_)) {
    r->setLinearVelocity(ToBt(v));
    // A zero velocity does not wake the body, so stopping one that sleeps leaves it asleep.
    if (v.SqrLength() > 0) r->activate(true);
  } else {
    velocity_ = v;
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* r = Rigid(handle_)) return FromBt(r->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (btRigidBody* r = Rigid(handle_)) {
    r->setAngularVelocity(ToBt(w));
    if (w.SqrLength() > 0) r->activate(true);
  } else {
    angularVelocity_ = w;
  }
}

// Adds the part that spin gives the point: turning at 2 rad/s about y, a point 3 m along x from
// the centre gains 6 m/s along -z.
Vec3 RigidBody::VelocityAtPoint(Vec3 worldPoint) const {
  if (btRigidBody* r = Rigid(handle_))
    return FromBt(r->getVelocityInLocalPoint(ToBt(worldPoint) - r->getCenterOfMassPosition()));
  return velocity_;
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (btRigidBody* r = Rigid(handle_)) return FromBt(r->getCenterOfMassPosition());
  return transform().position() + transform().rotation() * centerOfMass;
}

void RigidBody::SetCenterOfMass(Vec3 local) {
  centerOfMass = local;
  if (handle_)
    if (auto* w = PhysicsWorld::Of(engine())) w->impl().RebuildBody(*handle_.get());
}

void RigidBody::SetMass(float m) {
  mass = m;
  if (handle_)
    if (auto* w = PhysicsWorld::Of(engine())) w->impl().ApplyMass(*handle_.get());
}

void RigidBody::SetKinematic(bool kinematic) {
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  auto* w = PhysicsWorld::Of(engine());
  if (!handle_ || !w) return;
  // A body that changes its kind enters the world anew.
  w->Deactivated(*this);
  w->Activated(*this);
  w->impl().Flush();
}

// Inverts Bullet's impulse denominator, the speed gained at the point per unit of impulse. A 2 kg
// body pushed through its centre gives 0.5, so 2 kg; off centre the spin adds to the denominator
// and the result drops. Zero means there is no answer: no body, an immovable one, or no direction.
float RigidBody::EffectiveMass(Vec3 worldPoint, Vec3 direction) const {
  btRigidBody* r = Rigid(handle_);
  if (!r || r->getInvMass() == 0) return 0;
  Vec3 n = direction.Normalized();
  if (n.SqrLength() == 0) return 0;
  btScalar d = r->computeImpulseDenominator(ToBt(worldPoint), ToBt(n));
  return d > 0 ? 1.0f / d : 0;
}

void RigidBody::AddForce(Vec3 f, PushMode mode) {
  btRigidBody* r = Rigid(handle_);
  if (!r || isKinematic) return;
  Wake(r);
  switch (mode) {
    case PushMode::Force:
      r->applyCentralForce(ToBt(f));
      break;
    case PushMode::Acceleration:
      // Bullet divides by mass again, so the two cancel: 2 m/s² on 4 kg is applied as 8 N. This
      // holds while `mass` agrees with the Bullet body, so change it through SetMass.
      r->applyCentralForce(ToBt(f * mass));
      break;
    case PushMode::Impulse:
      r->applyCentralImpulse(ToBt(f));
      break;
    case PushMode::SpeedChange:
      r->applyCentralImpulse(ToBt(f * mass));
      break;
  }
}

void RigidBody::AddForceAtPosition(Vec3 f, Vec3 worldPoint, PushMode mode) {
  btRigidBody* r = Rigid(handle_);
  if (!r || isKinematic) return;
  Wake(r);
  // Bullet expects the offset from the centre of mass along world axes, not a world point.
  btVector3 rel = ToBt(worldPoint) - r->getCenterOfMassPosition();
  switch (mode) {
    case PushMode::Force:
      r->applyForce(ToBt(f), rel);
      break;
    case PushMode::Acceleration:
      r->applyForce(ToBt(f * mass), rel);
      break;
    case PushMode::Impulse:
      r->applyImpulse(ToBt(f), rel);
      break;
    case PushMode::SpeedChange:
      r->applyImpulse(ToBt(f * mass), rel);
      break;
  }
}

void RigidBody::AddTorque(Vec3 t, PushMode mode) {
  btRigidBody* r = Rigid(handle_);
  if (!r || isKinematic) return;
  Wake(r);
  switch (mode) {
    case PushMode::Force:
      r->applyTorque(ToBt(t));
      break;
    case PushMode::Impulse:
      r->applyTorqueImpulse(ToBt(t));
      break;
    case PushMode::Acceleration:
    case PushMode::SpeedChange: {
      // Whatever the inertia: scale by the inverse of the inverse inertia.
      btMatrix3x3 inertia = r->getInvInertiaTensorWorld().inverse();
      btVector3 torque = inertia * ToBt(t);
      if (mode == PushMode::Acceleration)
        r->applyTorque(torque);
      else
        r->applyTorqueImpulse(torque);
      break;
    }
  }
}

bool RigidBody::IsSleeping() const {
  btRigidBody* r = Rigid(handle_);
  return r && r->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
  btRigidBody* r = Rigid(handle_);
  if (!r || isKinematic) return;
  // Clears the motion first, so that the body does not carry on with its old speed when something
  // wakes it.
  r->setLinearVelocity(btVector3(0, 0, 0));
  r->setAngularVelocity(btVector3(0, 0, 0));
  r->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  if (btRigidBody* r = Rigid(handle_)) r->activate(true);
}

}  // namespace vx
