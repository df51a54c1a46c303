// Vinyl artwork for the body's detail layer, which multiplies the paint by twice the texel:
// mid-grey (128) leaves the paint as it is, lighter shapes brighten it, darker ones shade it.
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/ToolFlags.h"

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

// Shade of a texel from a pattern function giving -1 (dark) .. 0 (neutral) .. 1 (light).
void Write(const std::string& file, const std::function<float(float, float)>& pattern) {
  std::vector<unsigned char> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
      float s = pattern(u, v);
      s = s < -1 ? -1 : s > 1 ? 1 : s;
      auto level = static_cast<unsigned char>(std::lround(128 + s * 127));
      unsigned char* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = level;
      p[3] = 255;
    }
  if (!stbi_write_png(file.c_str(), kSize, kSize, 4, px.data(), kSize * 4))
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
}

float Smooth(float edge, float x) {
  return x < edge - 0.01f ? 0 : x > edge + 0.01f ? 1 : (x - edge + 0.01f) / 0.02f;
}

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_decalgen",
                                      "usage: vx_decalgen <content dir>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vx_decalgen <content dir>\n");
    return 2;
  }
  std::string dir = std::string(argv[1]) + "/Resources/VX_Assets/Decals/";
  // Two racing stripes along the car.
  Write(dir + "Stripes.png", [](float u, float) {
    float d = std::abs(u - 0.5f);
    return (Smooth(0.06f, d) - Smooth(0.16f, d)) * 0.9f - Smooth(0.19f, d) * 0.0f;
  });
  // Flames licking back from the front.
  Write(dir + "Flames.png", [](float u, float v) {
    float tongue = 0.55f + 0.25f * std::sin(v * kPi * 10) * (1 - u);
    return u < tongue ? -0.8f * (1 - u / tongue) : 0.0f;
  });
  // A chequered flag.
  Write(dir + "Checker.png", [](float u, float v) {
    int cx = static_cast<int>(u * 8), cy = static_cast<int>(v * 8);
    return (cx + cy) % 2 ? 0.8f : -0.8f;
  });
  // A number roundel.
  Write(dir + "Roundel.png", [](float u, float v) {
    float r = std::hypot(u - 0.5f, v - 0.5f);
    return r < 0.32f ? 0.9f : r < 0.38f ? -0.9f : 0.0f;
  });
  // Flowing waves.
  Write(dir + "Waves.png", [](float u, float v) {
    float w = std::sin((u * 3 + std::sin(v * kPi * 4) * 0.3f) * kPi * 2);
    return w > 0.6f ? -0.7f : w < -0.8f ? 0.5f : 0.0f;
  });
  // Scattered stars.
  Write(dir + "Stars.png", [](float u, float v) {
    float best = 0;
    for (int i = 0; i < 9; ++i) {
      float cx = std::fmod(0.13f + i * 0.37f, 1.0f), cy = std::fmod(0.71f + i * 0.53f, 1.0f);
      float dx = u - cx, dy = v - cy;
      float a = std::atan2(dy, dx), r = std::hypot(dx, dy);
      float edge = 0.05f * (0.55f + 0.45f * std::cos(5 * a));
      if (r < edge) best = 0.9f;
    }
    return best;
  });
  return 0;
}
