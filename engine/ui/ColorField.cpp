/*
 * Builds a colour field's gradient as bands with a colour at each corner, for a renderer to
 * interpolate.
 */
#include "engine/ui/ColorField.h"

#include "engine/math/Hsv.h"

namespace vx {

std::vector<ColorBand> ColorField::Bands() const {
  std::vector<ColorBand> out;
  if (kind == ColorFieldKind::SaturationValue) {
    const Color pure = HsvToRgb({hue, 1, 1});
    const Color white = Color::White(), black = Color::Black(), clear = Color::Clear();
    out.push_back({{0, 0, 1, 1}, white, pure, white, pure});
    // Drawn second, since it has to darken the band before it: opaque at the bottom, gone at the
    // top.
    out.push_back({{0, 0, 1, 1}, black, black, clear, clear});
    return out;
  }
  constexpr int kSextants = 6;
  // Band 1, for example, covers 1/6 to 2/6 of the strip, hues 60 to 120.
  for (int i = 0; i < kSextants; ++i) {
    const float from = static_cast<float>(i) / kSextants;
    const float to = static_cast<float>(i + 1) / kSextants;
    const Color a = HsvToRgb({from * 360, 1, 1}), b = HsvToRgb({to * 360, 1, 1});
    if (vertical)
      out.push_back({{0, from, 1, to - from}, a, a, b, b});
    else
      out.push_back({{from, 0, to - from, 1}, a, b, a, b});
  }
  return out;
}

}  // namespace vx
