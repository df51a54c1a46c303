#pragma once
// Settings for a whole subtree of the interface: its alpha multiplies every widget's alpha
// below it, and it can make the subtree ignore clicks or let them pass through.
#include "engine/core/Component.h"

namespace vx {

class UiGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;   // buttons and sliders below take no clicks when false
  bool blocksPointer = true;  // false: clicks pass through the subtree to what lies below

  template <class B>
  static void Describe(B& t) {
    t.field("alpha", &UiGroup::alpha)
        .field("interactable", &UiGroup::interactable)
        .field("blocksPointer", &UiGroup::blocksPointer);
  }
};

}  // namespace vx
