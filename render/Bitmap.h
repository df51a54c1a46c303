#pragma once
// An RGBA8 picture in memory, rows from the top: frames read back from the GPU, PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, row 0 at the top

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h * 4), 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  // Clamped to the picture, so sampling code need not guard its edges.
  Rgba at(int x, int y) const;
  void Set(int x, int y, Rgba c);
  // Mean colour of a rectangle (clamped to the picture).
  Rgba Average(int x0, int y0, int x1, int y1) const;
};

// Writes a PNG; false with the reason in `error` (folder missing, disk full, empty picture).
bool WritePng(const std::string& path, const Bitmap& image, std::string& error);
// Reads a PNG (or any picture stb_image reads) as RGBA8; false with the reason on failure.
bool ReadBitmap(const std::string& path, Bitmap& out, std::string& error);

}  // namespace vx
