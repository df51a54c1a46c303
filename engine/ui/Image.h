#pragma once
// A picture on the interface: a sprite (or a plain rectangle without one) tinted by the colour.
// A filled image shows only part of itself: fillAmount (always read in 0..1) of its width, from
// the left (or from the right with fillOrigin 1), or of its height from the bottom (or top).
#include <array>
#include <memory>
#include <string_view>

#include "engine/content/FieldCodec.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/UiGraphic.h"

namespace vx {

enum class ImageKind { Simple, Filled };
template <>
struct EnumNames<ImageKind> {
  static constexpr std::array<std::string_view, 2> names{"simple", "filled"};
};
enum class FillMethod { Horizontal, Vertical };
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<std::string_view, 2> names{"horizontal", "vertical"};
};

class Image : public UiGraphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageKind kind = ImageKind::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: left or bottom, 1: right or top
  bool preserveAspect = false;

  float fillAmount() const;
  void SetFillAmount(float v);
  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  void SetAlpha(float a) { color.a = a; }

  // The part of `rect` (the image's rectangle) that shows, and the matching part of the sprite
  // in 0..1 of the sprite's rectangle.
  Rect ShownPart(const Rect& rect) const;
  Rect ShownSpritePart() const;

  template <class B>
  static void Describe(B& t) {
    DescribeGraphic<Image>(t);
    t.field("sprite", &Image::sprite)
        .field("kind", &Image::kind)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fill_)
        .field("preserveAspect", &Image::preserveAspect);
  }

 private:
  float fill_ = 1;
};

}  // namespace vx
