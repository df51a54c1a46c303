/*
 * Paints the world's map shapes into an RGBA picture and returns it as PNG bytes. The longer side
 * of the world sets the scale, and shapes go down from the lowest layer up, each replacing the
 * texels below it without blending. Shape turns an outline into pixels and tests texel centres
 * against its edges, Fill drops what falls outside the picture, and the PNG encoder passes its
 * result to Write.
 */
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

  void Fill(int x, int y, const std::array<std::uint8_t, 4>& c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::copy(std::begin(c), std::end(c), &px[static_cast<std::size_t>((y * w + x) * 4)]);
  }
  // Row 0 is the top of the picture: the largest z.
  float X(float wx) const { return (wx - min.x) * scale; }
  // Turns z over, so world.min.y lands on the bottom edge, at h.
  float Y(float wz) const { return static_cast<float>(h) - (wz - min.y) * scale; }

  // A convex shape, every texel whose centre lies inside it. Shapes thinner than a texel
  // are widened to one, so narrow roads stay on the map.
  void Shape(const std::vector<Vec2>& outline, const std::array<std::uint8_t, 4>& c) {
    std::vector<Vec2> q;
    for (Vec2 p : outline) q.push_back({X(p.x), Y(p.y)});
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (Vec2 p : q) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // The first corner that really turns tells which way round the outline runs. Corners on a
    // straight line give 0 and are passed over.
    float sign = 0;
    for (std::size_t i = 0; i < q.size() && sign == 0; ++i) {
      const Vec2 a = q[i], b = q[(i + 1) % q.size()], d = q[(i + 2) % q.size()];
      sign = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    }
    // Each edge is moved out by this much. A road 0.2 texels wide accepts centres across a band of
    // 1.4, so it can't slip between two rows of centres.
    const float slack = 0.6f;  // texels
    for (int y = static_cast<int>(std::floor(y0 - slack));
         y <= static_cast<int>(std::ceil(y1 + slack)); ++y)
      for (int x = static_cast<int>(std::floor(x0 - slack));
           x <= static_cast<int>(std::ceil(x1 + slack)); ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        bool inside = true;
        for (std::size_t i = 0; i < q.size() && inside; ++i) {
          const Vec2 a = q[i], b = q[(i + 1) % q.size()];
          const float len = std::hypot(b.x - a.x, b.y - a.y);
          if (len < 1e-6f) continue;
          // The cross product divided by the edge length is the distance from the edge in texels,
          // which makes it comparable with slack.
          const float side = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / len;
          inside = (sign >= 0 ? side : -side) >= -slack;
        }
        if (inside) Fill(x, y, c);
      }
  }
};

void Write(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The encoder may deliver the file in several pieces, so each is appended.
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> DrawMinimap(const World& world) {
  const Vec2 size = world.max - world.min;
  Picture p;
  // A world of 2000 by 1000 metres gets 0.512 pixels per metre and a picture of 1024 by 512.
  p.scale = static_cast<float>(kLongSide) / std::max(size.x, size.y);
  p.w = std::max(1, static_cast<int>(std::lround(size.x * p.scale)));
  p.h = std::max(1, static_cast<int>(std::lround(size.y * p.scale)));
  p.min = world.min;
  // Starts as zeros, so texels that no shape covers stay transparent.
  p.px.resize(static_cast<std::size_t>(p.w * p.h * 4));
  std::vector<const MapShape*> shapes;
  for (const MapShape& s : world.map) shapes.push_back(&s);
  // A stable sort keeps shapes of one layer in the order of world.map, so overlaps come out the
  // same in every run.
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const MapShape* a, const MapShape* b) { return a->layer < b->layer; });
  for (const MapShape* s : shapes) p.Shape(s->outline, s->colour);
  std::vector<std::uint8_t> png;
  stbi_write_png_to_func(Write, &png, p.w, p.h, 4, p.px.data(), p.w * 4);
  return png;
}

}  // namespace citygen
