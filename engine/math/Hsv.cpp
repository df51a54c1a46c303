/*
 * Converts colours between RGB and hue, saturation and value, cleaning up out-of-range input first
 * so neither direction yields NaN channels from it.
 */
#include "engine/math/Hsv.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {
float Unit(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0; }
}  // namespace

Hsv RgbToHsv(Color c) {
  const float r = Unit(c.r), g = Unit(c.g), b = Unit(c.b);
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float chroma = max - min;
  Hsv out;
  out.v = max;
  out.s = max > 0 ? chroma / max : 0;
  // Greys stop here with hue 0, before the divisions by chroma.
  if (chroma <= 0) return out;
  // The hue's sextant is decided by the largest channel; the other two place it inside.
  float h;
  if (max == r)
    h = (g - b) / chroma;
  else if (max == g)
    h = (b - r) / chroma + 2;
  else
    h = (r - g) / chroma + 4;
  h *= 60;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, stored as 330.
  out.h = h < 0 ? h + 360 : h;
  return out;
}

Color HsvToRgb(Hsv hsv, float alpha) {
  float h = std::isfinite(hsv.h) ? std::fmod(hsv.h, 360.0f) : 0;
  if (h < 0) h += 360;
  const float s = Unit(hsv.s), v = Unit(hsv.v);
  const float chroma = v * s;
  const float sextant = h / 60;
  // The middle channel rises and falls across sextants: hue 90 is sextant 1.5, so x is half the
  // chroma.
  const float x = chroma * (1 - std::abs(std::fmod(sextant, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(sextant)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    // Sextant 5, and also 6, which a tiny negative hue can round up to; x is 0 there, giving red.
    default:
      r = chroma, b = x;
      break;
  }
  // Lifts all channels equally so the largest equals v.
  const float m = v - chroma;
  return {r + m, g + m, b + m, alpha};
}

}  // namespace vx
