#pragma once
// Colours as hue, saturation and value: hue in degrees (0 red, 120 green, 240 blue), saturation
// and value in 0..1. Both conversions work on the colour as displayed; alpha is not part of it.
#include "engine/math/Color.h"

namespace vx {

struct Hsv {
  float h = 0;  // degrees, 0..360 (360 is red again)
  float s = 0;
  float v = 0;
};

// Channels are read clamped to 0..1 (a non-finite one as 0). Where the hue has no meaning (a
// grey, black, white) it is 0, and so is the saturation of black; callers that keep a hue of
// their own test for s == 0 or v == 0.
Hsv RgbToHsv(Color c);
// Any hue is taken modulo 360; saturation and value are clamped to 0..1.
Color HsvToRgb(Hsv hsv, float alpha = 1);

}  // namespace vx
