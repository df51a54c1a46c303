#include "Environment.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace garageart {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kWidth = 512, kHeight = 256;

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The room as the garage scene builds it: floor at y = 0 with dark tiles and the turntable's
// amber ring, walls 16 m to the sides and 14 m ahead and behind, the amber strip along the back
// wall. A ceiling at 8 m carries long soft lamps running front to back; the scene has none to
// look at, but the key light shining down on the car is what they stand for, and their
// stripes along the bonnet and roof are what makes a painted body read as lacquered metal.
constexpr float kEye = 1.2f, kCeiling = 8, kSide = 16, kEnd = 14;
const Rgb kWall{0.09f, 0.1f, 0.13f}, kAmber{1, 0.72f, 0.25f}, kLamp{1, 0.98f, 0.94f};

Rgb Floor(float x, float z) {
  const float r = std::hypot(x, z);
  if (r > 3.3f && r < 3.5f) return Mix(kAmber, {0, 0, 0}, 0.3f);
  if (r < 3.4f) return {0.16f, 0.17f, 0.2f};  // the turntable
  const bool light =
      (static_cast<int>(std::floor(x / 2)) + static_cast<int>(std::floor(z / 2))) % 2;
  return light ? Rgb{0.14f, 0.16f, 0.2f} : Rgb{0.11f, 0.125f, 0.16f};
}

Rgb Ceiling(float x, float z) {
  // Three lamps 1.2 m wide and 10 m long, with a soft edge.
  for (float cx : {-3.5f, 0.0f, 3.5f}) {
    const float dx = std::abs(x - cx) - 0.6f, dz = std::abs(z) - 5;
    const float d = std::max(dx, dz);
    if (d < 0.15f) return Mix(kLamp, {0.3f, 0.3f, 0.32f}, std::clamp(d / 0.15f, 0.0f, 1.0f));
  }
  return {0.05f, 0.055f, 0.07f};
}

Rgb Wall(float y, bool back) {
  // The back wall's amber strip, drawn as tall as it looks lit rather than as its 12 cm.
  if (back && std::abs(y - 6.5f) < 0.25f) return kAmber;
  // Walls darken towards the floor, lit from the lamps above.
  return Mix({kWall.r * 0.6f, kWall.g * 0.6f, kWall.b * 0.6f}, {0.16f, 0.17f, 0.21f}, y / kCeiling);
}

Rgb Look(float dx, float dy, float dz) {
  float best = 1e9f;
  Rgb c{0, 0, 0};
  auto consider = [&](float t, Rgb colour) {
    if (t > 0 && t < best) {
      best = t;
      c = colour;
    }
  };
  if (dy < 0) {
    const float t = -kEye / dy;
    consider(t, Floor(dx * t, dz * t));
  } else if (dy > 0) {
    const float t = (kCeiling - kEye) / dy;
    consider(t, Ceiling(dx * t, dz * t));
  }
  if (dx != 0) {
    const float t = (dx > 0 ? kSide : -kSide) / dx;
    consider(t, Wall(kEye + dy * t, false));
  }
  if (dz != 0) {
    const float t = (dz > 0 ? kEnd : -kEnd) / dz;
    consider(t, Wall(kEye + dy * t, dz > 0));
  }
  return c;
}

}  // namespace

bool WriteEnvironment(const std::string& file) {
  // Four rays a texel, so the lamps' edges are smooth at the picture's size.
  std::vector<unsigned char> px(static_cast<std::size_t>(kWidth * kHeight * 4));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Rgb sum{0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        const float u = (x + 0.25f + 0.5f * (s & 1)) / kWidth;
        const float v = (y + 0.25f + 0.5f * (s >> 1)) / kHeight;
        const float lon = (u - 0.5f) * 2 * kPi, lat = (0.5f - v) * kPi;
        const Rgb c =
            Look(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
        sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4};
      }
      unsigned char* p = &px[static_cast<std::size_t>((y * kWidth + x) * 4)];
      p[0] = static_cast<unsigned char>(std::lround(std::clamp(sum.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<unsigned char>(std::lround(std::clamp(sum.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<unsigned char>(std::lround(std::clamp(sum.b, 0.0f, 1.0f) * 255));
      p[3] = 255;
    }
  if (stbi_write_png(file.c_str(), kWidth, kHeight, 4, px.data(), kWidth * 4)) return true;
  std::fprintf(stderr, "cannot write %s\n", file.c_str());
  return false;
}

}  // namespace garageart
