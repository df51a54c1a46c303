#pragma once
// The root of an interface tree. Every canvas covers the screen in reference units: 720 units
// high, and as wide as the screen's aspect makes it (1280 on a 16:9 screen), so layouts keep
// their size relative to the screen's height. Canvas units run from the bottom-left corner,
// x right and y up. Canvases draw by sortOrder, then in scene order; later draws on top.
#include "engine/core/Component.h"

namespace vx {

class Canvas : public Component {
 public:
  int sortOrder = 0;

  void OnActivated() override;
  void OnDeactivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("sortOrder", &Canvas::sortOrder);
  }
};

}  // namespace vx
