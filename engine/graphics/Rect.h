#pragma once
// An axis-aligned rectangle: texture pixels for sprites, canvas units for the interface.
#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/math/Vec.h"

namespace vx {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect FromMinMax(Vec2 min, Vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included, so a point on the border of two touching rectangles hits both.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;

  static void Describe(Fields<Rect>& f) {
    f.field("x", &Rect::x).field("y", &Rect::y);
    f.field("width", &Rect::width).field("height", &Rect::height);
  }
};

}  // namespace vx
