#pragma once
// A clickable widget. A click runs the listeners authored in content ("onClick", a list of
// UiCall) and then the ones code added, in order. Every click takes one path, Press(): the
// pointer (through UiSystem), the headless runner's "press" action and tests, which call the
// operation "Press" by name. A button that is not interactable, not active, or under a group
// that is not interactable ignores clicks.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiCall.h"

namespace vx {

class Button : public Component {
 public:
  bool interactable = true;
  bool decorative = false;  // authored: no action on purpose
  std::vector<UiCall> onClick;

  Button() = default;
  // A copy keeps the authored listeners (pointing into the copy) and none of code's.
  Button(const Button& o)
      : Component(o), interactable(o.interactable), decorative(o.decorative), onClick(o.onClick) {}

  void Press();
  // Whether a click would be taken now.
  bool AcceptsClicks() const;
  // True while a pointer holds it down (the front end draws it pressed).
  bool held() const { return held_; }
  void SetHeld(bool h) { held_ = h; }

  // `feedback`: the listener only acknowledges the click (a sound) and is no action.
  int AddListener(std::function<void()> fn, bool feedback = false);
  // Whether a click runs anything beyond feedback: an authored listener or one added by code.
  bool HasAction() const;
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }  // code's listeners; content's stay

  void OnDeactivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("interactable", &Button::interactable)
        .field("decorative", &Button::decorative)
        .field("onClick", &Button::onClick);
    t.op("Press", &Button::Press);
  }

 private:
  struct Listener {
    int id;
    std::function<void()> fn;
    bool feedback;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool held_ = false;
};

// Whether the groups above `object` let its widgets take clicks.
bool GroupsAllowClicks(const SceneObject& object);

}  // namespace vx
