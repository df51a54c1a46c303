#include "tools/citygen/Textures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/citygen/Materials.h"

namespace citygen {
namespace {

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// Smooth value noise in 0..1 that repeats every `period` cells.
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}
float Noise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto h = [&](int a, int b) {
    return Hash(((a % period) + period) % period, ((b % period) + period) % period, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
  const float bot = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
  return top + (bot - top) * sy;
}
// A few octaves over a picture of `size` texels, seamless.
float Grain(int x, int y, int size, int seed) {
  float v = 0, amp = 0.5f, total = 0;
  for (int o = 0; o < 4; ++o) {
    const int cells = 4 << o;
    v += amp * Noise(static_cast<float>(x) * cells / static_cast<float>(size),
                     static_cast<float>(y) * cells / static_cast<float>(size), cells, seed + o);
    total += amp;
    amp *= 0.5f;
  }
  return v / total;
}

void Sink(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* b = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), b, b + size);
}

// `shade(x, y)` with y counted from the bottom row, where texture coordinate v is 0.
template <class Shade>
std::vector<std::uint8_t> Png(int w, int h, Shade shade) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = shade(x, y);
      std::uint8_t* p = &px[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
      p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      p[3] = 255;
    }
  std::vector<std::uint8_t> png;
  stbi_write_png_to_func(Sink, &png, w, h, 4, px.data(), w * 4);
  return png;
}

const Rgb kAsphalt{0.2f, 0.2f, 0.215f}, kWhite{0.88f, 0.88f, 0.86f}, kYellow{0.92f, 0.72f, 0.12f};

Rgb AsphaltAt(int x, int y, int size) {
  const float g = Grain(x, y, size, 11);
  return kAsphalt * (0.82f + 0.36f * g);
}

// A road surface across its width (u from 0 to 1 = `metres`), one repeat = `period` metres.
// `paint(u metres, v metres)` gives the marking there, or nothing.
template <class Paint>
std::vector<std::uint8_t> Road(int w, int h, float metres, float period, Paint paint) {
  return Png(w, h, [&](int x, int y) {
    const float um = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * metres;
    const float vm = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * period;
    const Rgb base = AsphaltAt(x, y, std::max(w, h));
    Rgb c = base;
    if (paint(um, vm, c)) return Mix(base, c, 0.85f + 0.15f * Grain(x, y, w, 5));
    return base;
  });
}

bool Between(float v, float a, float b) { return v >= a && v < b; }

// One cell of the facade picture: a floor of a bay, `fx`, `fy` in 0..1 from its bottom left.
struct Facade {
  Rgb wall, glass, frame;
  float winX0, winX1, winY0, winY1;  // the window inside the cell
};
const Facade kFacades[3] = {
    // a glass tower: wide panes, thin frames
    {{0.36f, 0.42f, 0.48f}, {0.2f, 0.3f, 0.4f}, {0.55f, 0.58f, 0.6f}, 0.04f, 0.96f, 0.12f, 0.94f},
    // stone with punched windows
    {{0.78f, 0.7f, 0.58f}, {0.16f, 0.2f, 0.26f}, {0.9f, 0.88f, 0.82f}, 0.25f, 0.75f, 0.25f, 0.8f},
    // white concrete with ribbon windows
    {{0.86f, 0.86f, 0.84f}, {0.18f, 0.24f, 0.3f}, {0.35f, 0.38f, 0.4f}, 0.0f, 1.0f, 0.32f, 0.78f},
};
const Rgb kHouseColours[4] = {
    {0.93f, 0.74f, 0.7f}, {0.95f, 0.88f, 0.62f}, {0.68f, 0.82f, 0.9f}, {0.94f, 0.93f, 0.88f}};

// Whether the window of a cell is lit at night; every window of the ground floor is (shops
// and lobbies), and so is the one the lamp heads use.
bool Lit(int band, int floor, int bay) {
  if (floor == 0) return true;
  return Hash(bay, band * kFloorsPerBand + floor, 77) < 0.42f;
}

// What the reflection probes see from the middle of the city: a skyline round the horizon
// under the sky, longitude across (+z in the middle), latitude up.
std::vector<std::uint8_t> Panorama(bool night) {
  constexpr int w = 256, h = 128;
  const Rgb skyTop = night ? Rgb{0.01f, 0.015f, 0.05f} : Rgb{0.3f, 0.52f, 0.86f};
  const Rgb horizon = night ? Rgb{0.07f, 0.08f, 0.15f} : Rgb{0.78f, 0.86f, 0.94f};
  const Rgb ground = night ? Rgb{0.03f, 0.03f, 0.04f} : Rgb{0.3f, 0.32f, 0.3f};
  const Rgb wall = night ? Rgb{0.04f, 0.045f, 0.06f} : Rgb{0.45f, 0.5f, 0.56f};
  return Png(w, h, [&](int x, int y) {
    const float lat = (static_cast<float>(y) + 0.5f) / h * 180 - 90;  // degrees
    const int column = x / 4;
    const float top = 3 + 22 * Hash(column, 0, 91) * Hash(column / 3, 1, 92);
    if (lat < 0) return Mix(horizon * 0.6f, ground, std::min(1.0f, -lat / 20));
    if (lat < top) {
      const bool window = x % 4 != 0 && y % 3 != 0;
      if (!window) return wall;
      const bool lit = Hash(x, y, 93) < (night ? 0.35f : 0.0f);
      return lit ? Rgb{1, 0.82f, 0.55f} : wall * (night ? 1.2f : 1.25f);
    }
    return Mix(horizon, skyTop, std::pow(std::min(1.0f, (lat - top) / 60), 0.6f));
  });
}

}  // namespace

void WriteTextures(Output& out) {
  const std::string dir = "Resources/City/Textures/";
  auto add = [&](const std::string& name, std::vector<std::uint8_t> png) {
    out.Add(dir + name + ".png", std::move(png));
  };
  add("Grass", Png(128, 128, [](int x, int y) {
        const float g = Grain(x, y, 128, 1), f = Grain(x * 3, y * 3, 384, 2);
        return Mix(Rgb{0.24f, 0.36f, 0.17f}, Rgb{0.37f, 0.48f, 0.24f}, g) * (0.9f + 0.2f * f);
      }));
  add("Sand", Png(128, 128, [](int x, int y) {
        return Rgb{0.78f, 0.7f, 0.52f} * (0.88f + 0.2f * Grain(x, y, 128, 3));
      }));
  add("Pavement", Png(128, 128, [](int x, int y) {
        const bool joint = x % 32 == 0 || y % 32 == 0;
        const float g = Grain(x, y, 128, 4);
        return Rgb{0.52f, 0.51f, 0.49f} * ((joint ? 0.78f : 0.95f) + 0.12f * g);
      }));
  add("Concrete", Png(128, 128, [](int x, int y) {
        const bool joint = x % 64 == 0 || y % 64 == 0;
        return Rgb{0.5f, 0.5f, 0.49f} * ((joint ? 0.8f : 0.94f) + 0.14f * Grain(x, y, 128, 6));
      }));
  add("Asphalt", Png(128, 128, [](int x, int y) { return AsphaltAt(x, y, 128); }));
  add("Water", Png(64, 64, [](int x, int y) {
        return Mix(Rgb{0.05f, 0.22f, 0.34f}, Rgb{0.1f, 0.36f, 0.46f}, Grain(x, y, 64, 7));
      }));

  // Streets: 9 m, an edge line each side and a dashed centre line (3 m in 9).
  add("RoadStreet", Road(128, 128, 9, 9, [](float u, float v, Rgb& c) {
        c = kWhite;
        return Between(u, 0.25f, 0.4f) || Between(u, 8.6f, 8.75f) ||
               (Between(u, 4.42f, 4.58f) && v < 3);
      }));
  // One carriageway of the boulevard: 8 m, two lanes with a dashed divider (4 m in 12).
  add("RoadOneWay", Road(128, 128, 8, 12, [](float u, float v, Rgb& c) {
        c = kWhite;
        return Between(u, 0.2f, 0.35f) || Between(u, 7.65f, 7.8f) ||
               (Between(u, 3.92f, 4.08f) && v < 4);
      }));
  // Country roads: 10 m, edge lines and a long yellow dash.
  add("RoadRural", Road(128, 128, 10, 16, [](float u, float v, Rgb& c) {
        if (Between(u, 4.9f, 5.1f) && v < 8) {
          c = kYellow;
          return true;
        }
        c = kWhite;
        return Between(u, 0.3f, 0.45f) || Between(u, 9.55f, 9.7f);
      }));
  add("Runway", Road(256, 128, 45, 60, [](float u, float v, Rgb& c) {
        c = kWhite;
        return Between(u, 1, 1.9f) || Between(u, 43.1f, 44) ||
               (Between(u, 22.05f, 22.95f) && v < 30);
      }));
  add("Taxiway", Road(128, 64, 20, 8, [](float u, float, Rgb& c) {
        if (Between(u, 9.8f, 10.2f)) {
          c = kYellow;
          return true;
        }
        c = kYellow * 0.9f;
        return Between(u, 0.4f, 0.6f) || Between(u, 19.4f, 19.6f);
      }));
  // Zebra stripes: two white bars in every 3 m across the road, over the crossing's 4 m.
  add("Crossing", Road(64, 64, 3, 4, [](float u, float v, Rgb& c) {
        c = kWhite;
        return (Between(u, 0.25f, 1.05f) || Between(u, 1.75f, 2.55f)) && v > 0.4f && v < 3.6f;
      }));

  // The facade picture and its window lights, cells of 32 texels.
  constexpr int kCell = 32;
  const int fw = kBaysAcross * kCell, fh = kBands * kFloorsPerBand * kCell;
  auto cellOf = [&](int x, int y, int& band, int& floor, int& bay, float& fx, float& fy) {
    bay = x / kCell;
    const int row = y / kCell;
    band = row / kFloorsPerBand;
    floor = row % kFloorsPerBand;
    fx = (static_cast<float>(x % kCell) + 0.5f) / kCell;
    fy = (static_cast<float>(y % kCell) + 0.5f) / kCell;
  };
  add("Facade", Png(fw, fh, [&](int x, int y) {
        int band, floor, bay;
        float fx, fy;
        cellOf(x, y, band, floor, bay, fx, fy);
        const float g = 0.92f + 0.1f * Grain(x, y, 256, 9);
        if (band == 3) {
          // House walls: two bays per colour, a shuttered window in each.
          const Rgb wall = kHouseColours[bay / 2];
          if (Between(fx, 0.3f, 0.7f) && Between(fy, 0.3f, 0.78f)) return Rgb{0.18f, 0.22f, 0.26f};
          if ((Between(fx, 0.16f, 0.28f) || Between(fx, 0.72f, 0.84f)) && Between(fy, 0.3f, 0.78f))
            return Rgb{0.2f, 0.45f, 0.4f};
          return wall * g;
        }
        const Facade& f = kFacades[band];
        if (floor == 0) {
          // Shop fronts and lobbies: tall glass over a dark plinth.
          if (fy < 0.08f) return Rgb{0.25f, 0.25f, 0.26f};
          if (Between(fx, 0.06f, 0.94f) && fy < 0.86f)
            return Mix(f.glass, Rgb{0.5f, 0.55f, 0.6f}, fy * 0.3f);
          return f.wall * g;
        }
        if (Between(fx, f.winX0, f.winX1) && Between(fy, f.winY0, f.winY1)) {
          const bool edge = fx - f.winX0 < 0.04f || f.winX1 - fx < 0.04f || fy - f.winY0 < 0.04f ||
                            f.winY1 - fy < 0.04f;
          if (edge) return f.frame;
          return Mix(f.glass, Rgb{0.55f, 0.65f, 0.75f}, (fy - f.winY0) * 0.5f);
        }
        return f.wall * g;
      }));
  add("FacadeLights", Png(fw, fh, [&](int x, int y) {
        int band, floor, bay;
        float fx, fy;
        cellOf(x, y, band, floor, bay, fx, fy);
        const bool pane =
            band == 3 ? Between(fx, 0.3f, 0.7f) && Between(fy, 0.3f, 0.78f)
            : floor == 0
                ? Between(fx, 0.06f, 0.94f) && Between(fy, 0.08f, 0.86f)
                : Between(fx, kFacades[band].winX0 + 0.04f, kFacades[band].winX1 - 0.04f) &&
                      Between(fy, kFacades[band].winY0 + 0.04f, kFacades[band].winY1 - 0.04f);
        if (!pane || !Lit(band, floor, bay)) return Rgb{0, 0, 0};
        const float warm = Hash(bay, band * 64 + floor, 78);
        return Mix(Rgb{1, 0.9f, 0.7f}, Rgb{0.85f, 0.9f, 1}, warm * 0.5f) * (0.7f + 0.3f * warm);
      }));
  add("PanoramaDay", Panorama(false));
  add("PanoramaNight", Panorama(true));
  add("Roof", Png(64, 64, [](int x, int y) {
        return Rgb{0.42f, 0.41f, 0.4f} * (0.85f + 0.25f * Grain(x, y, 64, 12));
      }));
  add("RoofTiles", Png(64, 64, [](int x, int y) {
        const float row = static_cast<float>(y % 16) / 16.0f;
        const bool gap = y % 16 == 0 || (x + (y / 16) * 8) % 16 == 0;
        return Rgb{0.66f, 0.3f, 0.2f} *
               ((gap ? 0.7f : 0.85f + 0.2f * row) + 0.08f * Grain(x, y, 64, 13));
      }));
  add("Metal", Png(64, 64, [](int x, int y) {
        const float rib = 0.5f + 0.5f * std::cos(static_cast<float>(x) / 64.0f * 6.2831853f * 8);
        return Rgb{0.62f, 0.64f, 0.66f} * (0.8f + 0.15f * rib + 0.05f * Grain(x, y, 64, 14));
      }));
  add("PalmTrunk", Png(32, 32, [](int x, int y) {
        const bool ring = y % 8 < 2;
        return Rgb{0.45f, 0.34f, 0.22f} * ((ring ? 0.75f : 1.0f) + 0.1f * Grain(x, y, 32, 15));
      }));
  add("PalmLeaves", Png(32, 32, [](int x, int y) {
        return Mix(Rgb{0.12f, 0.36f, 0.1f}, Rgb{0.3f, 0.55f, 0.16f}, Grain(x, y, 32, 16));
      }));
  // Ramps and barriers: chevrons in warning colours.
  add("Ramp", Png(64, 64, [](int x, int y) {
        const bool stripe = ((x + y) / 16) % 2 == 0;
        return (stripe ? Rgb{0.95f, 0.6f, 0.08f} : Rgb{0.92f, 0.92f, 0.9f}) *
               (0.9f + 0.1f * Grain(x, y, 64, 17));
      }));
  // Shipping containers and cranes: four paints, one per quarter of the picture's height.
  add("Cargo", Png(128, 128, [](int x, int y) {
        const Rgb paints[4] = {
            {0.7f, 0.16f, 0.12f}, {0.12f, 0.32f, 0.6f}, {0.2f, 0.5f, 0.3f}, {0.9f, 0.7f, 0.1f}};
        const float rib = 0.5f + 0.5f * std::cos(static_cast<float>(x) / 128.0f * 6.2831853f * 16);
        return paints[y / 32] * (0.8f + 0.2f * rib);
      }));
}

}  // namespace citygen
