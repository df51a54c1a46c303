#pragma once
// A world crate that swaps itself for its broken version when the player's car hits it. The
// broken copy is made, hidden, when the crate first runs, so the hit itself only shows it; the
// debris stays 4 s. Anything not tagged "Player" leaves the crate whole.
#include <memory>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class DestructableCrate : public Component {
 public:
  static constexpr float kDebrisSeconds = 4;

  std::shared_ptr<Template> destroyedVersion;
  SceneObject* obj = nullptr;

  DestructableCrate() = default;
  // A copy makes its own broken version when it first runs.
  DestructableCrate(const DestructableCrate& o)
      : Component(o), destroyedVersion(o.destroyedVersion) {}

  void OnFirstFrame() override;
  void OnCollided(const Collision& collision) override;

  template <class B>
  static void Describe(B& t) {
    t.field("destroyedVersion", &DestructableCrate::destroyedVersion);
  }
};

}  // namespace vx
