// The garage's icons (currency, upgrade stars, a rounded tile shape, the car's floor shadow, the
// colour picker's marker), the game's own icon for the desktop, the showroom's reflection picture
// and its cash-register sound, drawn and synthesised from a few shapes and tones.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Environment.h"
#include "tools/ToolFlags.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
  float r, g, b, a;
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 1 inside, 0 outside, with a one-texel soft edge; `d` is a signed distance in texels.
float Coverage(float d) { return Clamp01(0.5f - d); }

// Writes a square picture; the shader gives a colour for a texel centre in 0..1 (y down).
bool WritePng(const std::string& file, int size, const std::function<Rgba(float, float)>& shade) {
  std::vector<unsigned char> px(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba c = shade((x + 0.5f) / size, (y + 0.5f) / size);
      unsigned char* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = static_cast<unsigned char>(std::lround(Clamp01(c.r) * 255));
      p[1] = static_cast<unsigned char>(std::lround(Clamp01(c.g) * 255));
      p[2] = static_cast<unsigned char>(std::lround(Clamp01(c.b) * 255));
      p[3] = static_cast<unsigned char>(std::lround(Clamp01(c.a) * 255));
    }
  if (stbi_write_png(file.c_str(), size, size, 4, px.data(), size * 4)) return true;
  std::fprintf(stderr, "cannot write %s\n", file.c_str());
  return false;
}

// Signed distance (in units of the picture) to a five-pointed star of outer radius r.
float StarDistance(float u, float v, float r) {
  const float dx = u - 0.5f, dy = 0.53f - v;
  const float a = std::atan2(dx, dy);
  const float sector = 2 * kPi / 5;
  const float t = std::fmod(a + kPi / 5 + 4 * kPi, sector) - kPi / 5;  // -36..36 degrees
  const float inner = r * 0.45f;
  // The edge runs from the tip (angle 0, radius r) to the notch (36 degrees, radius inner).
  const float tipX = 0, tipY = r;
  const float notchX = inner * std::sin(kPi / 5), notchY = inner * std::cos(kPi / 5);
  const float rad = std::hypot(dx, dy);
  const float px = rad * std::sin(std::abs(t)), py = rad * std::cos(std::abs(t));
  // Outward normal of the edge from tip to notch.
  float ex = notchX - tipX, ey = notchY - tipY;
  const float el = std::hypot(ex, ey);
  ex /= el;
  ey /= el;
  const float nx = -ey, ny = ex;  // points away from the centre for this winding
  return (px - tipX) * nx + (py - tipY) * ny;
}

Rgba Over(Rgba top, Rgba bottom) {
  const float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

void Icons(const std::string& dir) {
  constexpr int n = 128;
  // A gold coin: a rim, a face lit from the top left, and a raised ring.
  WritePng(dir + "Gold.png", n, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * n;
    const float light = 0.85f + 0.3f * ((0.5f - u) + (0.5f - v));
    Rgba face{1.0f * light, 0.78f * light, 0.2f * light, Coverage(r - 58)};
    Rgba rim{0.72f, 0.48f, 0.08f, Coverage(r - 58) * (1 - Coverage(r - 50))};
    Rgba ring{0.6f, 0.4f, 0.05f, Coverage(std::abs(r - 38) - 3)};
    return Over(ring, Over(rim, face));
  });
  // A cut diamond: a crown and a pavilion with a few facets.
  WritePng(dir + "Diamond.png", n, [](float u, float v) {
    const float x = (u - 0.5f) * n, y = (v - 0.5f) * n;
    const float crownTop = -34, girdle = -10, tip = 52, halfWide = 56, halfTop = 30;
    float inside = 0;
    float shade = 1;
    if (y >= crownTop && y <= girdle) {
      const float w = halfTop + (halfWide - halfTop) * (y - crownTop) / (girdle - crownTop);
      inside = Coverage(std::abs(x) - w) * Coverage(crownTop - y);
      shade = std::fmod(std::abs(x) + 200, 28) < 14 ? 1.0f : 0.82f;
    } else if (y > girdle && y <= tip) {
      const float w = halfWide * (tip - y) / (tip - girdle);
      inside = Coverage(std::abs(x) - w);
      shade = x < 0 ? 0.78f : 0.95f;
    }
    return Rgba{0.45f * shade, 0.85f * shade, 1.0f * shade, inside};
  });
  // Upgrade stars: an empty one (dark with an outline) and a filled one.
  WritePng(dir + "StarEmpty.png", n, [](float u, float v) {
    const float d = StarDistance(u, v, 0.46f) * n;
    Rgba fill{0.18f, 0.2f, 0.24f, Coverage(d)};
    Rgba edge{0.55f, 0.58f, 0.64f, Coverage(std::abs(d + 3) - 3)};
    return Over(edge, fill);
  });
  WritePng(dir + "StarFull.png", n, [](float u, float v) {
    const float d = StarDistance(u, v, 0.46f) * n;
    const float light = 0.9f + 0.25f * (0.5f - v);
    Rgba fill{1.0f * light, 0.8f * light, 0.18f * light, Coverage(d)};
    Rgba edge{0.7f, 0.45f, 0.05f, Coverage(std::abs(d + 3) - 3)};
    return Over(edge, fill);
  });
  // The soft shadow under the showroom car: black, darkest at the centre, fading out to the
  // edge, stretched to the car's footprint by its object's scale.
  WritePng(dir + "Shadow.png", n, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float a = Clamp01(1 - r);
    return Rgba{0, 0, 0, a * a * (3 - 2 * a)};
  });
  // A rounded panel for tiles and buttons, white so that images tint it.
  WritePng(dir + "Rounded.png", n, [](float u, float v) {
    const float x = std::abs(u - 0.5f) * n, y = std::abs(v - 0.5f) * n;
    const float half = 63, radius = 18;
    const float qx = std::max(x - (half - radius), 0.0f), qy = std::max(y - (half - radius), 0.0f);
    const float d = std::hypot(qx, qy) - radius;
    return Rgba{1, 1, 1, Coverage(d)};
  });
  // The colour picker's marker: a white ring inside a dark one, seen on light and dark colours.
  WritePng(dir + "Ring.png", n, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * n;
    Rgba dark{0.05f, 0.07f, 0.1f, Coverage(std::abs(r - 46) - 12) * 0.85f};
    Rgba light{1, 1, 1, Coverage(std::abs(r - 46) - 6)};
    return Over(light, dark);
  });
}

// The game's own icon, for the desktop's launcher (256 x 256): a road running to a low sun on
// a dusk sky, in a rounded tile.
void AppIcon(const std::string& file) {
  constexpr int n = 256;
  WritePng(file, n, [](float u, float v) {
    const float x = std::abs(u - 0.5f) * n, y = std::abs(v - 0.5f) * n;
    const float half = 120, radius = 44;
    const float qx = std::max(x - (half - radius), 0.0f), qy = std::max(y - (half - radius), 0.0f);
    const float tile = Coverage(std::hypot(qx, qy) - radius);
    constexpr float horizon = 0.56f;
    Rgba c{0.10f + 0.30f * v, 0.10f + 0.05f * v, 0.30f + 0.08f * v, tile};  // dusk
    const float sun = std::hypot(u - 0.5f, (v - horizon) * 1.1f) * n - 46;
    if (v < horizon && sun < 1) {
      const float s = Coverage(sun);
      c = {c.r + (1.0f - c.r) * s, c.g + (0.62f - c.g) * s, c.b + (0.20f - c.b) * s, tile};
    }
    if (v >= horizon) {
      // The road narrows to the horizon; grass beside it.
      const float depth = (v - horizon) / (1 - horizon);  // 0 at the horizon, 1 at the bottom
      const float edge = 0.02f + 0.46f * depth;
      const float side = (std::abs(u - 0.5f) - edge) * n;
      const float road = Coverage(side);
      c = {0.08f + 0.14f * road, 0.22f - 0.02f * road, 0.16f + 0.08f * road, tile};
      // White edge lines and a dashed centre line.
      const float lineWidth = 1 + 5 * depth;
      const float edgeLine = Coverage(std::abs(side + lineWidth) - lineWidth * 0.5f);
      const bool dash = std::fmod(std::pow(depth, 0.5f) * 6.0f, 1.0f) < 0.55f;
      const float centre = dash ? Coverage(std::abs(u - 0.5f) * n - lineWidth * 0.5f) : 0;
      const float white = std::max(edgeLine, centre) * road;
      c = {c.r + (0.95f - c.r) * white, c.g + (0.95f - c.g) * white, c.b + (0.90f - c.b) * white,
           tile};
    }
    return c;
  });
}

// --- sounds: 16-bit mono PCM ---

bool WriteWav(const std::string& file, const std::vector<float>& samples, int rate) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
  }
  auto u32 = [&](std::uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float s : samples)
    u16(static_cast<std::uint16_t>(
        static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000))));
  return std::fclose(f) == 0;
}

void Sounds(const std::string& dir) {
  constexpr int rate = 22050;
  // Cash: two bright bell tones, one after the other.
  {
    std::vector<float> s(static_cast<std::size_t>(rate * 0.6f));
    for (std::size_t i = 0; i < s.size(); ++i) {
      const float t = static_cast<float>(i) / rate;
      float v = 0.4f * std::exp(-t * 8) * std::sin(2 * kPi * 1318.5f * t);
      if (t > 0.09f) {
        const float u = t - 0.09f;
        v += 0.4f * std::exp(-u * 6) *
             (std::sin(2 * kPi * 1760 * u) + 0.3f * std::sin(2 * kPi * 3520 * u));
      }
      s[i] = v;
    }
    WriteWav(dir + "Cash.wav", s, rate);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_garageart",
                                      "usage: vx_garageart <content dir>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vx_garageart <content dir>\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "/Resources/Garage/";
  Icons(root + "Icons/");
  AppIcon(root + "Icons/AppIcon.png");
  garageart::WriteEnvironment(root + "Textures/Showroom.png");
  Sounds(root + "Audio/");
  return 0;
}
