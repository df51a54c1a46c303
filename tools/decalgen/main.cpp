// Vinyl artwork for the body's detail layer, which multiplies the paint by twice the texel:
// mid grey (128) leaves the paint as it is, black vinyl blacks it out, lighter shapes brighten it.
// Each picture is drawn onto the bodies' unwrap (the flanks and the top panel, see
// DecalLayout.h), in metres along and up the car, so the vinyl lands where it would on a real
// car; every texel outside a design stays mid grey.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DecalLayout.h"
#include "tools/ToolFlags.h"

namespace {

namespace dl = decallayout;

constexpr int kSize = 512;
constexpr float kPi = 3.14159265f;
constexpr float kLength = 4.5f;  // a typical body's, for sizes along the car

struct Rgb {
  float r, g, b;
};
constexpr Rgb kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
constexpr Rgb kBlack{0.02f, 0.02f, 0.02f}, kWhite{1, 1, 1};

// Where a texel lands on the car: a flank (along from the tail in metres, height in metres) or
// the top panel (along, across from the centre line in metres, + to the right).
enum class Panel { None, Left, Right, Top };
struct Place {
  Panel panel;
  float along, up;  // up: height on a flank, across on the top panel
};

Place Locate(float u, float v) {
  auto in = [&](const dl::Rect& r) { return u >= r.u0 && u <= r.u1 && v >= r.v0 && v <= r.v1; };
  auto frac = [](float x, float a, float b) { return (x - a) / (b - a); };
  for (auto [panel, r] : {std::pair{Panel::Left, dl::kLeft}, {Panel::Right, dl::kRight}})
    if (in(r))
      return {panel, frac(u, r.u0, r.u1) * kLength,
              dl::kSideLow + frac(v, r.v0, r.v1) * (dl::kSideHigh - dl::kSideLow)};
  if (in(dl::kTop))
    return {Panel::Top, frac(u, dl::kTop.u0, dl::kTop.u1) * kLength,
            -dl::kTopHalf + frac(v, dl::kTop.v0, dl::kTop.v1) * 2 * dl::kTopHalf};
  return {Panel::None, 0, 0};
}

// A design gives the colour of the vinyl at a place and how much of the texel it covers; four
// samples a texel give edges as sharp as the body's resolution allows.
struct Ink {
  Rgb colour;
  float cover;
};
using Design = std::function<Ink(const Place&)>;

void Write(const std::string& file, const Design& design) {
  std::vector<unsigned char> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Rgb sum{0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        const float u = (x + 0.25f + 0.5f * (s & 1)) / kSize;
        const float v = 1 - (y + 0.25f + 0.5f * (s >> 1)) / kSize;  // the top row is v = 1
        const Place p = Locate(u, v);
        Ink ink = p.panel == Panel::None ? Ink{kGrey, 0} : design(p);
        const float c = std::clamp(ink.cover, 0.0f, 1.0f);
        sum.r += (kGrey.r + (ink.colour.r - kGrey.r) * c) / 4;
        sum.g += (kGrey.g + (ink.colour.g - kGrey.g) * c) / 4;
        sum.b += (kGrey.b + (ink.colour.b - kGrey.b) * c) / 4;
      }
      unsigned char* q = &px[static_cast<size_t>((y * kSize + x) * 4)];
      q[0] = static_cast<unsigned char>(std::lround(std::clamp(sum.r, 0.0f, 1.0f) * 255));
      q[1] = static_cast<unsigned char>(std::lround(std::clamp(sum.g, 0.0f, 1.0f) * 255));
      q[2] = static_cast<unsigned char>(std::lround(std::clamp(sum.b, 0.0f, 1.0f) * 255));
      q[3] = 255;
    }
  if (!stbi_write_png(file.c_str(), kSize, kSize, 4, px.data(), kSize * 4))
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
}

Ink None() { return {kGrey, 0}; }
Ink Solid(Rgb c) { return {c, 1}; }

// A small deterministic generator, so the splashes and the camouflage are the same every run.
struct Lcg {
  std::uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
};

float Hash(int x, int y, int seed) {
  // Unsigned, so that the products wrap round as a hash wants instead of overflowing.
  const auto U = [](int v) { return static_cast<std::uint32_t>(v); };
  std::uint32_t h = U(x) * 374761393u + U(y) * 668265263u + U(seed) * 982451653u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}
// Smooth value noise over a grid of `cell` metres.
float Noise(float x, float y, float cell, int seed) {
  x /= cell;
  y /= cell;
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
              d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Racing stripes: two broad white bands with black edges down the middle of bonnet, roof and
// boot.
Ink Stripes(const Place& p) {
  if (p.panel != Panel::Top) return None();
  const float d = std::abs(p.up);
  if (d > 0.07f && d < 0.25f) return Solid(d < 0.085f || d > 0.235f ? kBlack : kWhite);
  return None();
}

// Flames licking back along the flanks from the front wheel, yellow to red with a black edge.
Ink Flames(const Place& p) {
  if (p.panel == Panel::Top) return None();
  const float from = kLength * 0.97f, back = from - p.along;  // metres back from the nose
  if (back < 0) return None();
  // Tongues: their tips reach back by a length that varies with the height.
  const float phase = (p.up - 0.3f) / 0.16f;
  const float tongue = 1.3f + 0.9f * std::pow(std::abs(std::sin(phase * kPi * 0.5f)), 0.6f) +
                       0.3f * std::sin(phase * 2.3f);
  const float top = 0.95f - 0.1f * back, bottom = 0.32f;
  if (p.up < bottom || p.up > top) return None();
  const float reach = tongue * (1 - 0.4f * std::abs((p.up - 0.62f) / 0.32f));
  if (back > reach) return None();
  const float edge = std::min({reach - back, p.up - bottom, top - p.up});
  if (edge < 0.025f) return Solid(kBlack);
  const float heat = std::clamp(back / reach, 0.0f, 1.0f);
  return Solid({1, 0.9f - 0.75f * heat, 0.25f - 0.2f * heat});
}

// A chequered band round the car behind the doors, two rows of 10 cm squares.
Ink Checker(const Place& p) {
  const float from = kLength * 0.3f, to = from + 0.4f;
  if (p.along < from || p.along > to) return None();
  if (p.panel != Panel::Top && (p.up < 0.45f || p.up > 0.85f)) return None();
  const int cx = static_cast<int>(std::floor((p.along - from) / 0.1f));
  const int cy = static_cast<int>(std::floor((p.up + 2) / 0.1f));
  return Solid((cx + cy) % 2 ? kWhite : kBlack);
}

// Draws a digit from seven bars into a cell of height h centred on (cx, cy).
bool Digit(int digit, float x, float y, float cx, float cy, float h) {
  static const int segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  const float w = h * 0.55f, t = h * 0.14f;
  const float lx = x - (cx - w / 2), ly = y - (cy - h / 2);  // from the cell's bottom-left
  auto bar = [&](float x0, float y0, float x1, float y1) {
    return lx >= x0 && lx <= x1 && ly >= y0 && ly <= y1;
  };
  const int on = segments[digit];
  return ((on & 1) && bar(0, h - t, w, h)) || ((on & 2) && bar(w - t, h / 2, w, h)) ||
         ((on & 4) && bar(w - t, 0, w, h / 2)) || ((on & 8) && bar(0, 0, w, t)) ||
         ((on & 16) && bar(0, 0, t, h / 2)) || ((on & 32) && bar(0, h / 2, t, h)) ||
         ((on & 64) && bar(0, h / 2 - t / 2, w, h / 2 + t / 2));
}

// A racing number in a white roundel with a black ring, on both doors and the bonnet.
Ink Roundel(const Place& p) {
  float cx, cy;
  if (p.panel == Panel::Top) {
    cx = kLength * 0.8f;
    cy = 0;
  } else {
    cx = kLength * 0.5f;
    cy = 0.66f;
  }
  const float dx = p.along - cx, dy = p.up - cy, r = std::hypot(dx, dy);
  if (r > 0.27f) return None();
  if (r > 0.23f) return Solid(kBlack);
  // The number reads upright on the flanks and from the driver's seat on the bonnet; it is
  // mirrored on the left flank, seen from which the nose is on the left.
  float x = p.along, y = p.up;
  if (p.panel == Panel::Left) x = 2 * cx - x;
  if (p.panel == Panel::Top) {
    x = cx + dy;
    y = cy + dx;
  }
  const bool ink = Digit(2, x, y, cx - 0.085f, cy, 0.26f) || Digit(7, x, y, cx + 0.085f, cy, 0.26f);
  return Solid(ink ? kBlack : kWhite);
}

// A tribal swoosh: black blades sweeping back along the flanks, tapering to points.
Ink Tribal(const Place& p) {
  if (p.panel == Panel::Top) return None();
  const float a = p.along / kLength;  // 0 at the tail
  for (int k = 0; k < 3; ++k) {
    const float start = 0.92f - 0.2f * k, end = start - 0.55f;
    if (a > start || a < end) continue;
    const float f = (start - a) / (start - end);  // 0 at the blade's root, 1 at its tip
    const float centre = 0.58f + 0.18f * std::sin(f * kPi * 1.2f + k) - 0.05f * k;
    const float half = 0.07f * std::sin(std::min(f * 4, 1.0f) * kPi / 2) * (1 - f);
    if (std::abs(p.up - centre) < half) return Solid(kBlack);
  }
  return None();
}

// A paint splash: black blots with drips, thrown at the front quarter and the bonnet.
Ink Splash(const Place& p) {
  Lcg rng{p.panel == Panel::Top ? 7u : 3u};
  for (int i = 0; i < 22; ++i) {
    const float cx = kLength * (0.62f + 0.32f * rng.Next());
    const float cy = p.panel == Panel::Top ? -0.7f + 1.4f * rng.Next() : 0.35f + 0.6f * rng.Next();
    const float r = 0.03f + 0.12f * rng.Next() * rng.Next();
    const float wobble = 1 + 0.25f * std::sin(std::atan2(p.up - cy, p.along - cx) * 5 + i);
    if (std::hypot(p.along - cx, p.up - cy) < r * wobble) return Solid(kBlack);
    // A drip running down (on the flanks) or back (on the bonnet).
    const float dripLength = r * 3 * rng.Next();
    const bool flank = p.panel != Panel::Top;
    const float down = flank ? cy - p.up : cx - p.along, side = flank ? p.along - cx : p.up - cy;
    if (down > 0 && down < dripLength && std::abs(side) < r * 0.22f * (1 - down / dripLength / 2))
      return Solid(kBlack);
  }
  return None();
}

// Pin-stripes: a pair of fine lines along the waist of both flanks, curling up at the front.
Ink PinStripes(const Place& p) {
  if (p.panel == Panel::Top) {
    const float d = std::abs(std::abs(p.up) - 0.62f);
    return d < 0.008f || std::abs(d - 0.03f) < 0.006f ? Solid(kBlack) : None();
  }
  const float a = p.along;
  if (a < 0.2f || a > kLength - 0.25f) return None();
  const float rise = a > kLength * 0.85f ? std::pow((a - kLength * 0.85f) / 0.5f, 2) * 0.12f : 0;
  const float y = 0.82f + rise;
  const float d = p.up - y;
  if (std::abs(d) < 0.008f || std::abs(d + 0.035f) < 0.006f) return Solid(kBlack);
  return None();
}

// A camouflage wrap over every panel: olive, dark and black patches in three layers of noise.
Ink Camo(const Place& p) {
  const float x = p.along, y = p.up + (p.panel == Panel::Top ? 10.0f : 0.0f);
  if (Noise(x, y, 0.35f, 1) > 0.62f) return Solid({0.12f, 0.12f, 0.1f});
  if (Noise(x + 3, y, 0.5f, 2) > 0.55f) return Solid({0.36f, 0.4f, 0.25f});
  if (Noise(x, y + 5, 0.6f, 3) > 0.5f) return Solid({0.62f, 0.6f, 0.45f});
  return Solid({0.25f, 0.3f, 0.18f});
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
  const std::string dir = std::string(argv[1]) + "/Resources/VX_Assets/Decals/";
  Write(dir + "Stripes.png", Stripes);
  Write(dir + "Flames.png", Flames);
  Write(dir + "Checker.png", Checker);
  Write(dir + "Roundel.png", Roundel);
  Write(dir + "Tribal.png", Tribal);
  Write(dir + "Splash.png", Splash);
  Write(dir + "PinStripes.png", PinStripes);
  Write(dir + "Camo.png", Camo);
  return 0;
}
