#pragma once
// The rectangle of an interface object inside its parent's rectangle, in canvas units:
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent (0..1)
//   pivot                 the point of the rectangle that `position` places (fractions of it)
//   position              from the anchor box's pivot point to the rectangle's pivot
//   size                  added to the anchor box's size (the plain size when the anchors meet)
// The object's local scale (Transform) scales the rectangle and its children about the pivot.
// An object under a canvas without a UiRect takes its parent's rectangle.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace vx {

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};

  template <class B>
  static void Describe(B& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
  }
};

}  // namespace vx
