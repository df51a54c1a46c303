#include "tools/citygen/Minimap.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace citygen {
namespace {

constexpr int kLongSide = 1024;  // pixels

struct Picture {
  int w, h;
  Vec2 min;
  float scale;  // pixels per metre
  std::vector<std::uint8_t> px;

  void Fill(int x, int y, const std::uint8_t (&c)[4]) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::copy(std::begin(c), std::end(c), &px[static_cast<std::size_t>((y * w + x) * 4)]);
  }
  // Row 0 is the top of the picture: the largest z.
  float X(float wx) const { return (wx - min.x) * scale; }
  float Y(float wz) const { return static_cast<float>(h) - (wz - min.y) * scale; }

  // A line of the given width in metres, with round ends.
  void Line(Vec2 a, Vec2 b, float width, const std::uint8_t (&c)[4]) {
    const float ax = X(a.x), ay = Y(a.y), bx = X(b.x), by = Y(b.y);
    const float r = std::max(width * scale / 2, 0.75f);
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - r));
    const int x1 = static_cast<int>(std::ceil(std::max(ax, bx) + r));
    const int y0 = static_cast<int>(std::floor(std::min(ay, by) - r));
    const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + r));
    const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = ax + dx * t - px, ey = ay + dy * t - py;
        if (ex * ex + ey * ey <= r * r) Fill(x, y, c);
      }
  }
};

void Write(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> DrawMinimap(const World& world) {
  const Vec2 size = world.max - world.min;
  Picture p;
  p.scale = static_cast<float>(kLongSide) / std::max(size.x, size.y);
  p.w = std::max(1, static_cast<int>(std::lround(size.x * p.scale)));
  p.h = std::max(1, static_cast<int>(std::lround(size.y * p.scale)));
  p.min = world.min;
  const std::uint8_t ground[4] = {46, 58, 48, 230}, road[4] = {205, 210, 215, 255};
  p.px.resize(static_cast<std::size_t>(p.w * p.h * 4));
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.Fill(x, y, ground);
  const auto& nodes = world.roads.nodes();
  for (const auto& e : world.roads.edges()) {
    const Vec3 a = nodes[static_cast<std::size_t>(e.from)],
               b = nodes[static_cast<std::size_t>(e.to)];
    p.Line({a.x, a.z}, {b.x, b.z}, e.width * 1.6f, road);
  }
  std::vector<std::uint8_t> png;
  stbi_write_png_to_func(Write, &png, p.w, p.h, 4, p.px.data(), p.w * 4);
  return png;
}

}  // namespace citygen
