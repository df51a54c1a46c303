#include "platform/shatter/ShatterBody.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace vx {

void ShatterBody::OnCollided(const Collision& collision) {
  if (broken || !collision.other) return;
  if (!breakerTag.empty() && !collision.other->CompareTag(breakerTag)) return;
  if (collision.impulse.Length() < breakImpulse) return;
  Vec3 point = transform().position();
  if (!collision.contacts.empty()) point = collision.contacts.front().point;
  Break(collision.impulse, point);
}

void ShatterBody::OnPhysicsStep() {
  if (broken || !breakerTag.empty()) return;
  auto* body = Get<RigidBody>();
  if (!body || !body->inWorld()) return;
  // The change of its motion over one step, as an impulse: what a blow of that size would do.
  const Vec3 v = body->velocity();
  const Vec3 shove = (v - lastVelocity_) * body->mass;
  const bool hard = measured_ && shove.Length() >= breakImpulse;
  lastVelocity_ = v;
  measured_ = true;
  if (hard) Break(shove, transform().position());
}

void ShatterBody::OnPointerPressed() {
  if (breakOnPress) Break({0, 0, 0}, transform().position());
}

SceneObject* ShatterBody::Break(Vec3 impulse, Vec3 point) {
  if (broken) return nullptr;
  broken = true;
  Transform& t = transform();
  // The object's own motion is what the pieces carry on with; by the time a contact is reported
  // the blow is already in it.
  Vec3 velocity{}, spin{};
  if (auto* body = Get<RigidBody>(); body && body->inWorld()) {
    velocity = body->velocity();
    spin = body->angularVelocity();
  }
  SceneObject* copy = nullptr;
  if (brokenVersion) {
    copy = engine().Copy(*brokenVersion, t.position(), t.rotation(), object().parent());
    copy->SetName(object().name() + " (broken)");
    const float strength =
        breakImpulse > 0 ? std::clamp(impulse.Length() / breakImpulse, 1.0f, 3.0f) : 1.0f;
    std::vector<RigidBody*> bodies;
    copy->GetAllInChildren(bodies);
    for (RigidBody* piece : bodies) {
      // Outwards from where the blow landed, so the side that was hit flies furthest.
      Vec3 away = piece->worldCenterOfMass() - point;
      away = away.SqrLength() > 1e-6f ? away.Normalized() : Vec3{0, 1, 0};
      piece->SetVelocity(velocity + away * (spread * strength));
      piece->SetAngularVelocity(spin + Vec3::Cross(away, Vec3{0, 1, 0}) * strength);
    }
    engine().Destroy(copy, pieceLifetime);
  }
  object().Hide();
  return copy;
}

}  // namespace vx
