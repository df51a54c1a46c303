#pragma once
// A part of a texture drawn by an interface image: {"type": "Sprite", "texture": "UI/Icons",
// "rect": {"x": 0, "y": 0, "width": 64, "height": 64}, "pivot": [0.5, 0.5]}. Without a rect
// (width or height 0) the sprite is the whole texture. Rect in pixels from the top-left corner.
#include <algorithm>
#include <memory>

#include "engine/content/Asset.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/Texture.h"

namespace vx {

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};

  Sprite() = default;
  explicit Sprite(std::shared_ptr<Texture> t) : texture(std::move(t)) {}

  // The rect actually used: the authored one clipped to the texture, or the whole texture.
  Rect pixelRect() const {
    if (!texture) return {};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    if (rect.width <= 0 || rect.height <= 0) return {0, 0, w, h};
    float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, w),
          y1 = std::clamp(rect.y + rect.height, 0.0f, h);
    return {x0, y0, x1 - x0, y1 - y0};
  }

  template <class B>
  static void Describe(B& t) {
    t.field("texture", &Sprite::texture)
        .field("rect", &Sprite::rect)
        .field("pivot", &Sprite::pivot);
  }
};

}  // namespace vx
