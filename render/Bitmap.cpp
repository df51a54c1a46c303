/*
 * Pixel access for a picture in memory, and its way to and from image files through stb. Reads
 * pull stray coordinates to the nearest edge while writes drop them, and averaging is built on the
 * clamped read. The two file functions report failure by returning false with a reason in the
 * caller's string, which they leave alone on success.
 */
#include "render/Bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vx {

Rgba Bitmap::at(int x, int y) const {
  if (empty()) return {};
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // Four bytes a pixel, row after row: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
  // 3) * 4 = 92.
  const std::uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

Rgba Bitmap::Average(int x0, int y0, int x1, int y1) const {
  if (empty()) return {};
  x0 = std::clamp(x0, 0, width - 1);
  x1 = std::clamp(x1, 0, width - 1);
  y0 = std::clamp(y0, 0, height - 1);
  y1 = std::clamp(y1, 0, height - 1);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  double sum[4] = {};
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Rgba c = at(x, y);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      sum[3] += c.a;
      ++n;
    }
  // Both corners are inclusive and already ordered, so n is at least 1. Adding 0.5 before the cast
  // rounds to nearest: a mean of 10.5 gives 11.
  auto avg = [&](int i) { return static_cast<std::uint8_t>(sum[i] / n + 0.5); };
  return {avg(0), avg(1), avg(2), avg(3)};
}

bool WritePng(const std::string& path, const Bitmap& image, std::string& error) {
  if (image.empty()) {
    error = "nothing was drawn";
    return false;
  }
  std::filesystem::path p(path);
  if (p.has_parent_path() && !std::filesystem::is_directory(p.parent_path())) {
    error = "no folder " + p.parent_path().string();
    return false;
  }
  // Cleared so that a nonzero value after a failure does not stem from an earlier call.
  errno = 0;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                      image.width * 4)) {
    error = errno ? std::strerror(errno) : "could not write the file";
    return false;
  }
  return true;
}

bool ReadBitmap(const std::string& path, Bitmap& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable picture";
    return false;
  }
  out = Bitmap(w, h);
  std::memcpy(out.pixels.data(), data, out.pixels.size());
  stbi_image_free(data);
  return true;
}

}  // namespace vx
