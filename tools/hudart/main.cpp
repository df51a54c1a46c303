// The driving HUD's icons: pause, day and night, steering arrows, pedals, the handbrake, an
// on-screen steering wheel, and the minimap's car arrow and mission marker. Each is drawn from
// signed distances in white, so the scene tints it; edges are one texel soft.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/ToolFlags.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kSize = 128;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 1 inside, 0 outside; `d` is a signed distance in picture units (0..1 across).
float Coverage(float d) { return Clamp01(0.5f - d * kSize); }

// Distances, in picture units, to shapes centred on (cx, cy); y runs down.
float Circle(float u, float v, float cx, float cy, float r) {
  return std::hypot(u - cx, v - cy) - r;
}
float Ring(float u, float v, float cx, float cy, float r, float half) {
  return std::abs(Circle(u, v, cx, cy, r)) - half;
}
float Box(float u, float v, float cx, float cy, float hw, float hh, float round = 0) {
  const float dx = std::abs(u - cx) - hw + round, dy = std::abs(v - cy) - hh + round;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) -
         round;
}
// A convex polygon given counter-clockwise in screen terms (y down: clockwise on paper).
float Polygon(float u, float v, const std::vector<std::pair<float, float>>& p) {
  float d = -1e9f;
  for (std::size_t i = 0; i < p.size(); ++i) {
    auto [x0, y0] = p[i];
    auto [x1, y1] = p[(i + 1) % p.size()];
    const float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
    d = std::max(d, ((u - x0) * ey - (v - y0) * ex) / len);
  }
  return d;
}
float Union(float a, float b) { return std::min(a, b); }
float Cut(float a, float b) { return std::max(a, -b); }

bool WritePng(const std::string& file, const std::function<float(float, float)>& distance) {
  std::vector<unsigned char> px(static_cast<std::size_t>(kSize * kSize * 4), 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float a = Coverage(distance((x + 0.5f) / kSize, (y + 0.5f) / kSize));
      px[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] =
          static_cast<unsigned char>(std::lround(a * 255));
    }
  if (stbi_write_png(file.c_str(), kSize, kSize, 4, px.data(), kSize * 4)) return true;
  std::fprintf(stderr, "cannot write %s\n", file.c_str());
  return false;
}

float Arrow(float u, float v, bool right) {
  const float x = right ? u : 1 - u;
  return Polygon(x, v, {{0.28f, 0.18f}, {0.78f, 0.5f}, {0.28f, 0.82f}});
}

float Pedal(float u, float v, float hw, float hh) {
  float d = Box(u, v, 0.5f, 0.5f, hw, hh, 0.08f);
  // Grooves across the pad.
  for (int i = -2; i <= 2; ++i)
    d = Cut(d, Box(u, v, 0.5f, 0.5f + i * hh * 0.34f, hw * 0.7f, 0.018f, 0.01f));
  return d;
}

float Sun(float u, float v, float cx, float cy, float r) {
  float d = Circle(u, v, cx, cy, r);
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4, c = std::cos(a), s = std::sin(a);
    // A short bar along the ray, in the ray's own frame.
    const float du = u - cx, dv = v - cy;
    const float along = du * c + dv * s, across = -du * s + dv * c;
    d = Union(d, Box(along, across, r * 1.75f, 0, r * 0.38f, r * 0.13f, r * 0.12f));
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_hudart", "usage: vx_hudart <content dir>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content dir>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/Resources/Driving/Icons/";
  bool ok = true;
  ok &= WritePng(dir + "Pause.png", [](float u, float v) {
    return Union(Box(u, v, 0.36f, 0.5f, 0.085f, 0.28f, 0.04f),
                 Box(u, v, 0.64f, 0.5f, 0.085f, 0.28f, 0.04f));
  });
  // A sun, and a crescent moon in front of its lower right.
  ok &= WritePng(dir + "DayNight.png", [](float u, float v) {
    const float moon = Cut(Circle(u, v, 0.64f, 0.64f, 0.25f), Circle(u, v, 0.76f, 0.54f, 0.22f));
    const float gap = Circle(u, v, 0.64f, 0.64f, 0.29f);
    return Union(Cut(Sun(u, v, 0.38f, 0.38f, 0.13f), gap), moon);
  });
  ok &= WritePng(dir + "ArrowLeft.png", [](float u, float v) { return Arrow(u, v, false); });
  ok &= WritePng(dir + "ArrowRight.png", [](float u, float v) { return Arrow(u, v, true); });
  ok &= WritePng(dir + "Throttle.png", [](float u, float v) { return Pedal(u, v, 0.26f, 0.42f); });
  ok &= WritePng(dir + "Brake.png", [](float u, float v) { return Pedal(u, v, 0.4f, 0.3f); });
  // A ring with a bar through it: the parking brake's sign without its letter.
  ok &= WritePng(dir + "Handbrake.png", [](float u, float v) {
    return Union(Ring(u, v, 0.5f, 0.5f, 0.3f, 0.05f), Box(u, v, 0.5f, 0.5f, 0.05f, 0.17f, 0.02f));
  });
  // A steering wheel: rim, hub and three spokes.
  ok &= WritePng(dir + "SteeringWheel.png", [](float u, float v) {
    float d = Union(Ring(u, v, 0.5f, 0.5f, 0.4f, 0.055f), Circle(u, v, 0.5f, 0.53f, 0.1f));
    d = Union(d, Box(u, v, 0.5f, 0.5f, 0.38f, 0.035f));
    d = Union(d, Box(u, v, 0.5f, 0.72f, 0.035f, 0.2f));
    return d;
  });
  // The car on the minimap: an arrow pointing up, notched at the back.
  ok &= WritePng(dir + "CarMarker.png", [](float u, float v) {
    return Cut(Polygon(u, v, {{0.5f, 0.1f}, {0.82f, 0.88f}, {0.18f, 0.88f}}),
               Polygon(u, v, {{0.5f, 0.66f}, {0.7f, 0.95f}, {0.3f, 0.95f}}));
  });
  ok &= WritePng(dir + "ZoneMarker.png", [](float u, float v) {
    return Union(Ring(u, v, 0.5f, 0.5f, 0.36f, 0.07f), Circle(u, v, 0.5f, 0.5f, 0.14f));
  });
  ok &=
      WritePng(dir + "Disc.png", [](float u, float v) { return Circle(u, v, 0.5f, 0.5f, 0.46f); });
  if (!ok) std::fprintf(stderr, "cannot write the icons into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
