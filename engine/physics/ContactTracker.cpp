#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Participant.h"

namespace vx::physics {
namespace {

// Surfaces closer than this count as touching: resting contacts hover within the margin.
constexpr btScalar kTouchDistance = 0.01f;

std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

Vec3 VelocityAt(const Participant& p, const btVector3& worldPoint) {
  if (!p.isBody) return {};
  const btVector3 r = worldPoint - p.rigid()->getCenterOfMassPosition();
  return FromBt(p.approachLinear + p.approachAngular.cross(r));
}

void SortByPair(std::vector<PairState>& v) {
  std::sort(v.begin(), v.end(),
            [](const PairState& x, const PairState& y) { return Key(x.a, x.b) < Key(y.a, y.b); });
}

}  // namespace

void ContactTracker::BeginStep() {
  curTriggers_.clear();
  curTouches_.clear();
}

void ContactTracker::ScanSubstep(btDispatcher& dispatcher) {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    auto* p0 = static_cast<Participant*>(m->getBody0()->getUserPointer());
    auto* p1 = static_cast<Participant*>(m->getBody1()->getUserPointer());
    if (!p0 || !p1) continue;
    int closest = 0;
    for (int j = 1; j < points; ++j)
      if (m->getContactPoint(j).getDistance() < m->getContactPoint(closest).getDistance())
        closest = j;
    const btManifoldPoint& deepest = m->getContactPoint(closest);
    // A chunk of fixed colliders: the manifold is about the one child it touches.
    p0 = p0->Resolve(deepest.m_index0);
    p1 = p1->Resolve(deepest.m_index1);
    if (!p0 || !p1) continue;

    if (p0->trigger || p1->trigger) {
      if (p0->trigger && p1->trigger) continue;
      const bool first = p0->trigger;
      Participant* t = first ? p0 : p1;
      Participant* o = first ? p1 : p0;
      const std::uint64_t key = Key(t->id, o->id);
      // A trigger is entered by real overlap and left only once the surfaces are clearly
      // apart, so a body resting on its boundary does not flicker in and out.
      const btScalar limit = prevTriggers_.count(key) ? kTouchDistance : 0;
      if (deepest.getDistance() >= limit) continue;
      auto [it, fresh] = curTriggers_.try_emplace(key);
      if (!fresh) continue;
      PairState& s = it->second;
      s.a = t->id;
      s.b = o->id;
      s.colliderA = t->collider;
      s.colliderB = o->ColliderAt(first ? deepest.m_index1 : deepest.m_index0);
      continue;
    }

    const bool swap = p0->id > p1->id;  // a pair's a is the older participant
    Participant* a = swap ? p1 : p0;
    Participant* b = swap ? p0 : p1;
    const std::uint64_t key = Key(a->id, b->id);
    // A touch begins at contact and lasts while the manifold keeps any point, so the small
    // separation after an impact is not a second touch.
    if (!prevTouches_.count(key) && deepest.getDistance() > kTouchDistance) continue;
    auto [it, fresh] = curTouches_.try_emplace(key);
    PairState& s = it->second;
    const btScalar side = swap ? -1 : 1;  // the manifold's normal points towards body 0
    if (fresh) {
      s.a = a->id;
      s.b = b->id;
      s.colliderA = a->ColliderAt(swap ? deepest.m_index1 : deepest.m_index0);
      s.colliderB = b->ColliderAt(swap ? deepest.m_index0 : deepest.m_index1);
      const btVector3 at = deepest.getPositionWorldOnB();
      s.relativeVelocity = VelocityAt(*b, at) - VelocityAt(*a, at);
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > kTouchDistance) continue;
        s.contactsOnA.push_back({FromBt(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA()),
                                 FromBt(pt.m_normalWorldOnB * side), pt.getDistance()});
      }
    }
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      s.impulseOnA += FromBt(pt.m_normalWorldOnB * (pt.getAppliedImpulse() * side));
    }
  }
}

void ContactTracker::EndStep(std::vector<PairState>& entered, std::vector<PairState>& exited,
                             std::vector<PairState>& collided,
                             const std::function<bool(std::uint32_t)>& resting) {
  auto carry = [&](Map& prev, Map& cur) {
    for (auto& [k, s] : prev)
      if (!cur.count(k) && resting(s.a) && resting(s.b)) cur.emplace(k, s);
  };
  carry(prevTriggers_, curTriggers_);
  carry(prevTouches_, curTouches_);
  for (auto& [k, s] : curTriggers_)
    if (!prevTriggers_.count(k)) entered.push_back(s);
  for (auto& [k, s] : prevTriggers_)
    if (!curTriggers_.count(k)) exited.push_back(s);
  for (auto& [k, s] : curTouches_)
    if (!prevTouches_.count(k)) collided.push_back(s);
  SortByPair(entered);
  SortByPair(exited);
  SortByPair(collided);
  // A pair keeps the colliders it entered with, so its exit names the same objects.
  for (auto& [k, s] : curTriggers_)
    if (auto it = prevTriggers_.find(k); it != prevTriggers_.end()) s = it->second;
  std::swap(prevTriggers_, curTriggers_);
  std::swap(prevTouches_, curTouches_);
  curTriggers_.clear();
  curTouches_.clear();
}

void ContactTracker::Forget(std::uint32_t id) {
  auto drop = [id](Map& m) {
    std::erase_if(m, [id](const auto& kv) { return kv.second.a == id || kv.second.b == id; });
  };
  drop(prevTriggers_);
  drop(curTriggers_);
  drop(prevTouches_);
  drop(curTouches_);
}

}  // namespace vx::physics
