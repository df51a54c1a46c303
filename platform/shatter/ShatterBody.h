#pragma once
// A breakable object: a crate, a barrel, anything with a pre-split broken version made by
// tools/shattergen. When something hits it hard enough (or, with breakOnPress, when the player
// presses on it) it hides itself and puts its broken version in its place: every piece is a
// body of its own, moving off with the object's velocity and flung outwards by the blow, and
// the pieces are cleared pieceLifetime seconds later. `broken` is set at that moment and stays
// set; the object itself stays (hidden), so whoever counts broken objects can keep pointing
// at it.
//
// Runs on contact and pointer calls only. The broken version is copied beside the object
// (under the same parent), so removing a set of breakables removes its debris too.
#include <memory>
#include <string>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/math/Vec.h"

namespace vx {

class ShatterBody : public Component {
 public:
  bool broken = false;
  std::shared_ptr<Template> brokenVersion;
  // Strength of the blow that breaks it: the impulse the contact put into the object in the
  // step the touch began, in newton seconds. A parked car nudged at walking pace gives a few
  // dozen; a car at 20 km/h into a 30 kg crate a few hundred.
  float breakImpulse = 60;
  // Only hits from objects with this tag count (the player's car is "Player"); empty: any, and
  // then a shove as hard as a blow breaks it too: a car that meets the crate softly and then
  // drives it along would otherwise push it across the city without breaking it, since a
  // contact reports its impulse only in the step the touch began.
  std::string breakerTag = "Player";
  bool breakOnPress = false;
  float pieceLifetime = 4;  // seconds of scaled game time
  // Outward speed of the pieces at the breaking blow, in m/s; harder blows throw them further,
  // up to three times as fast.
  float spread = 2;

  // Breaks it now as if struck by `impulse` (newton seconds, on the object) at `point`, and
  // returns the copy of the broken version (alive until it is cleared). Nothing happens, and
  // null comes back, when it is already broken.
  SceneObject* Break(Vec3 impulse, Vec3 point);

  void OnCollided(const Collision& collision) override;
  void OnPointerPressed() override;
  void OnPhysicsStep() override;

  template <class B>
  static void Describe(B& t) {
    t.field("broken", &ShatterBody::broken)
        .field("brokenVersion", &ShatterBody::brokenVersion)
        .field("breakImpulse", &ShatterBody::breakImpulse)
        .field("breakerTag", &ShatterBody::breakerTag)
        .field("breakOnPress", &ShatterBody::breakOnPress)
        .field("pieceLifetime", &ShatterBody::pieceLifetime)
        .field("spread", &ShatterBody::spread);
  }

 private:
  Vec3 lastVelocity_{};
  bool measured_ = false;  // lastVelocity_ holds a step's reading
};

}  // namespace vx
