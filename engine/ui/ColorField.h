#pragma once
// A rectangle filled with a colour gradient that the interface draws itself, so it stays sharp
// at any resolution: a hue strip (every hue at full saturation and value, 0 to 360 degrees from
// the bottom up, or from the left with `vertical` off) or a saturation/value square for one hue
// (saturation from left to right, value from bottom to top). The colour tints the gradient.
//   {"type": "ColorField", "kind": "saturationValue", "hue": 120}
#include <array>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/graphics/Rect.h"
#include "engine/ui/UiGraphic.h"

namespace vx {

enum class ColorFieldKind { HueStrip, SaturationValue };
template <>
struct EnumNames<ColorFieldKind> {
  static constexpr std::array<std::string_view, 2> names{"hueStrip", "saturationValue"};
};

// One linear gradient over a part of the field: `part` in fractions of the field's rectangle
// from its bottom-left corner, a colour at each corner.
struct ColorBand {
  Rect part;
  Color bottomLeft, bottomRight, topLeft, topRight;
};

class ColorField : public UiGraphic {
 public:
  ColorFieldKind kind = ColorFieldKind::HueStrip;
  bool vertical = true;  // hue strip only
  float hue = 0;         // degrees; saturation/value square only

  // The field as bands to draw in order, each blended over the ones before. Every band is
  // linear in both directions, so a renderer that interpolates corner colours draws the field
  // exactly: the hue strip is six bands between the primary and secondary hues; the square is
  // white to the pure hue across, under black fading out upwards.
  std::vector<ColorBand> Bands() const;

  template <class B>
  static void Describe(B& t) {
    DescribeGraphic<ColorField>(t);
    t.field("kind", &ColorField::kind)
        .field("vertical", &ColorField::vertical)
        .field("hue", &ColorField::hue);
  }
};

}  // namespace vx
