#pragma once
// An RGBA image with 8 bits a channel, rows from the top. Loaded from PNG files under content
// (Resources "<path>.png") or generated ({"type": "Texture", "pattern": ...}).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"
#include "engine/math/Color.h"

namespace vx {

enum class TextureFilter { Linear, Point };
enum class TextureWrap { Repeat, Clamp };

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height, Color fill = Color::White());

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // width*height*4
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;

  std::uint64_t revision() const { return revision_; }

  // Generated images.
  static std::shared_ptr<Texture> Solid(Color c, int width = 4, int height = 4);
  static std::shared_ptr<Texture> Checker(Color a, Color b, int size = 64, int cells = 8);
  // Vertical stripes, `count` pairs across the width.
  static std::shared_ptr<Texture> Stripes(Color a, Color b, int width = 64, int height = 64,
                                          int count = 4);
  // Left to right from `a` to `b`.
  static std::shared_ptr<Texture> Gradient(Color a, Color b, int width = 64, int height = 4);

  // Decodes a PNG held in memory; null with the reason in `why` when it is not a usable image.
  static std::shared_ptr<Texture> FromPng(std::span<const std::uint8_t> bytes, std::string& why);
  // The ".png" file loader for Resources.
  static std::shared_ptr<Asset> LoadPngFile(const std::filesystem::path& file, BindContext& ctx);
  // {"type": "Texture", "pattern": "solid" | "checker" | "stripes" | "gradient",
  //  "size": [w, h], "colors": [a, b], "cells": n, "filter": "linear" | "point",
  //  "wrap": "repeat" | "clamp"}
  static std::shared_ptr<Texture> FromJson(const Json& j, BindContext& ctx);

  // Images past this many pixels a side are refused.
  static constexpr int kMaxSide = 8192;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 0;
};

}  // namespace vx
