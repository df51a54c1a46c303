#pragma once
// A rectangle that follows a pointer from the press on it until the pointer lets go (a mouse
// button, a finger, a scripted tap) and tells its listeners where the pointer is: fractions
// 0..1 of the rectangle from its bottom-left corner, held at the edges once the pointer leaves
// it. A click is a press and a release at one spot. Like buttons and sliders it ignores the
// pointer while it is not interactable, not active, or under a group that is not interactable.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace vx {

class DragArea : public Component {
 public:
  bool interactable = true;

  DragArea() = default;
  // A copy keeps the authored settings and none of code's listeners.
  DragArea(const DragArea& o) : Component(o), interactable(o.interactable) {}

  bool AcceptsInput() const;
  // Called by the interface with the pointer's place in the rectangle; listeners run each time.
  void Follow(Vec2 fraction);

  int AddListener(std::function<void(Vec2)> fn);
  void RemoveListener(int id);

  void OnDeactivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("interactable", &DragArea::interactable);
  }

 private:
  struct Listener {
    int id;
    std::function<void(Vec2)> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace vx
