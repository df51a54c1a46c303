#pragma once
// Turns the world's contact manifolds into pair states and their changes. The world scans the
// manifolds after every internal sub-step; at the end of a fixed step the tracker compares the
// pairs that met during the step with those of the step before. Private to the physics
// sources.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/Collision.h"

class btDispatcher;

namespace vx::physics {

struct Participant;

struct PairState {
  std::uint32_t a = 0, b = 0;  // triggers: a is the trigger
  Collider* colliderA = nullptr;
  Collider* colliderB = nullptr;
  Vec3 impulseOnA{};                      // summed over the sub-steps of the step
  Vec3 relativeVelocity{};                // of b relative to a, when first seen in the step
  std::vector<ContactPoint> contactsOnA;  // normals towards a
};

class ContactTracker {
 public:
  void BeginStep();
  void ScanSubstep(btDispatcher& dispatcher);
  // Fills the changes of this step and makes its pairs the ones to compare the next step with.
  // A pair whose two sides both rest (asleep, or fixed) is not looked at by the world and
  // carries on as it was.
  void EndStep(std::vector<PairState>& entered, std::vector<PairState>& exited,
               std::vector<PairState>& collided, const std::function<bool(std::uint32_t)>& resting);
  // A participant left the world: its pairs end without any call.
  void Forget(std::uint32_t id);

  std::size_t triggerPairs() const { return prevTriggers_.size(); }
  std::size_t touchingPairs() const { return prevTouches_.size(); }

 private:
  using Map = std::unordered_map<std::uint64_t, PairState>;
  Map prevTriggers_, curTriggers_, prevTouches_, curTouches_;
};

}  // namespace vx::physics
