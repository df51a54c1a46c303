#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace vx {

// An outline drawn around the text of the same object, offset by `distance` canvas units.
class TextOutline : public Component {
 public:
  Color color{0, 0, 0, 0.5f};
  Vec2 distance{1, -1};

  template <class B>
  static void Describe(B& t) {
    t.field("color", &TextOutline::color).field("distance", &TextOutline::distance);
  }
};

}  // namespace vx
