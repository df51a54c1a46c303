#pragma once
// Plays a state of its object's animator each time the object is shown: a panel that grows
// into place whenever it opens. Put it after the animator on the same object.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class PlayOnShow : public Component {
 public:
  std::string state;

  void OnActivated() override {
    if (auto* a = Get<Animator>()) a->Play(state);
  }

  template <class B>
  static void Describe(B& t) {
    t.field("state", &PlayOnShow::state);
  }
};

}  // namespace vx
