#pragma once
// Binds a key to calls that content wires, as a button's clicks are wired: Escape to the pause
// or back action of a scene, for instance.
//   {"type": "KeyBinding", "key": "escape", "onPressed": [{"target": "menu", "op": "Back"}]}
// Where several objects bind the same key, the press goes to the one drawn on top
// (Input::KeyOwner): an overlay binds the keys it answers, and one with nothing to do for a key
// binds it without calls, so the screen beneath does not act behind it.
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/ui/UiCall.h"

namespace vx {

class KeyBinding : public Component {
 public:
  std::string key;  // the input model's key name ("escape", "p", ...)
  std::vector<UiCall> onPressed;

  // Runs the calls once on the frame the key goes down, while the binding is active and its
  // object is the key's owner or the interface binds the key nowhere.
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("key", &KeyBinding::key).field("onPressed", &KeyBinding::onPressed);
  }
};

}  // namespace vx
