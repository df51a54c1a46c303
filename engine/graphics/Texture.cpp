/*
 * Builds RGBA textures of four bytes a pixel from PNG data, from simple patterns or from a JSON
 * description. Patterns start as a texture filled with the first colour and then overwrite pixels
 * through SetPixel, which also moves the revision on. PNG loading goes from file to bytes to
 * FromPng, which checks the signature and the header's size before decoding. Failures return null,
 * with the reason in `why` or reported to the BindContext.
 */
#include "engine/graphics/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/core/FileRead.h"
#include "engine/graphics/JsonValues.h"

namespace vx {
namespace {

std::uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
  return static_cast<std::uint8_t>(std::lround(v * 255));
}

constexpr std::size_t kMaxPngFileBytes = 64u << 20;

}  // namespace

// Sides out of range are clamped, not refused, so the pattern makers read width() and height()
// back instead of trusting their arguments.
Texture::Texture(int width, int height, Color fill)
    : width_(std::clamp(width, 1, kMaxSide)), height_(std::clamp(height, 1, kMaxSide)) {
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, fill);
}

Color Texture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // Rows are stored one after another: in a texture 64 wide, pixel (2, 1) starts at byte (64 + 2)
  // * 4 = 264.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  // A write outside the texture is dropped and leaves the revision as it was.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  ++revision_;
}

std::shared_ptr<Texture> Texture::Solid(Color c, int width, int height) {
  return std::make_shared<Texture>(width, height, c);
}

std::shared_ptr<Texture> Texture::Checker(Color a, Color b, int size, int cells) {
  auto t = std::make_shared<Texture>(size, size, a);
  // Whole pixels only: 64 pixels in 8 cells gives squares of 8, while 10 cells gives squares of 6
  // and a narrower one at the edge. Never below 1, as it is a divisor.
  int cell = std::max(1, t->width() / std::max(cells, 1));
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x)
      if (((x / cell) + (y / cell)) % 2) t->SetPixel(x, y, b);
  return t;
}

std::shared_ptr<Texture> Texture::Stripes(Color a, Color b, int width, int height, int count) {
  auto t = std::make_shared<Texture>(width, height, a);
  // `count` is pairs of stripes: width 64 and count 8 give stripes 4 pixels wide, eight of each
  // colour.
  int stripe = std::max(1, t->width() / std::max(count * 2, 1));
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x)
      if ((x / stripe) % 2) t->SetPixel(x, y, b);
  return t;
}

std::shared_ptr<Texture> Texture::Gradient(Color a, Color b, int width, int height) {
  auto t = std::make_shared<Texture>(width, height, a);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      // Dividing by width - 1 makes the last column exactly `b`: at width 5 the steps are 0, 0.25,
      // 0.5, 0.75 and 1. A single column is all `a`.
      float f = t->width() > 1 ? static_cast<float>(x) / static_cast<float>(t->width() - 1) : 0;
      t->SetPixel(x, y, Color::Lerp(a, b, f));
    }
  return t;
}

std::shared_ptr<Texture> Texture::FromPng(std::span<const std::uint8_t> bytes, std::string& why) {
  // The signature comparison reads eight bytes, and stb_image takes the length as an int.
  if (bytes.size() < 8 || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    why = "too short or too long to be a PNG image";
    return nullptr;
  }
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // stb_image also reads other formats, so this check is what limits the input to PNG.
  if (!std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
    why = "not a PNG image";
    return nullptr;
  }
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header first, so a damaged file cannot ask for a huge allocation.
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
    why = stbi_failure_reason() ? stbi_failure_reason() : "unreadable header";
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    why = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is refused";
    return nullptr;
  }
  // The final 4 asks for RGBA whatever the file holds; `channels` still receives the file's own
  // count.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
  if (!data) {
    why = stbi_failure_reason() ? stbi_failure_reason() : "damaged image data";
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->width_ = w;
  t->height_ = h;
  // The pixels are copied, so stb_image's buffer can be freed right after.
  t->pixels_.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return t;
}

std::shared_ptr<Asset> Texture::LoadPngFile(const std::filesystem::path& file, BindContext& ctx) {
  FileRead read = ReadWholeFile(file, kMaxPngFileBytes);
  if (!read) {
    ctx.Error("the image file " + read.why);
    return nullptr;
  }
  std::string why;
  auto t = FromPng(read.data(), why);
  if (!t) ctx.Error("not a usable PNG image: " + why);
  return t;
}

std::shared_ptr<Texture> Texture::FromJson(const Json& j, BindContext& ctx) {
  std::string pattern = json::String(j, "pattern", "solid", ctx);
  int w = 64, h = 64;
  if (j.contains("size")) {
    const Json& s = j["size"];
    // Numbers written with a fraction, such as 64.0, are refused too.
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer()) {
      ctx.Error("\"size\" must be two whole numbers");
      return nullptr;
    }
    w = s[0].get<int>();
    h = s[1].get<int>();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
      ctx.Error("\"size\" must be 1 to " + std::to_string(kMaxSide) + " pixels a side");
      return nullptr;
    }
  }
  Color c[2] = {Color::White(), Color::Black()};
  if (j.contains("colors")) {
    const Json& cs = j["colors"];
    if (!cs.is_array() || cs.empty() || cs.size() > 2) {
      ctx.Error("\"colors\" must hold one or two colours");
      return nullptr;
    }
    // With one colour given, the second stays black.
    for (std::size_t i = 0; i < cs.size(); ++i)
      if (!FieldCodec<Color>::Read(cs[i], c[i], ctx)) return nullptr;
  }
  // Squares across for a checker, pairs of stripes for stripes; the other patterns ignore it. A
  // checker is square, with the width as its side.
  int cells = json::Whole(j, "cells", 8, 1, kMaxSide, ctx);
  std::shared_ptr<Texture> t;
  if (pattern == "solid")
    t = Solid(c[0], w, h);
  else if (pattern == "checker")
    t = Checker(c[0], c[1], w, cells);
  else if (pattern == "stripes")
    t = Stripes(c[0], c[1], w, h, cells);
  else if (pattern == "gradient")
    t = Gradient(c[0], c[1], w, h);
  else {
    ctx.Error("unknown pattern \"" + pattern + "\" (solid, checker, stripes or gradient)");
    return nullptr;
  }
  std::string filter = json::String(j, "filter", "linear", ctx);
  std::string wrap = json::String(j, "wrap", "repeat", ctx);
  // Unlike the errors above, an unknown filter or wrap is reported but still yields a texture,
  // with linear or repeat in its place.
  if (filter != "linear" && filter != "point") ctx.Error("\"filter\" is linear or point");
  if (wrap != "repeat" && wrap != "clamp") ctx.Error("\"wrap\" is repeat or clamp");
  t->filter = filter == "point" ? TextureFilter::Point : TextureFilter::Linear;
  t->wrap = wrap == "clamp" ? TextureWrap::Clamp : TextureWrap::Repeat;
  return t;
}

}  // namespace vx
