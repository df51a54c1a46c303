#pragma once
// A TrueType font rasterised with stb_truetype into one glyph atlas per pixel size. Pure CPU:
// the UI drawer uploads the atlases it uses.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down, relative to the pen on the baseline
  float s0, t0, s1, t1;  // atlas coordinates
  float advance;
};

class FontAtlas {
 public:
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, a byte a texel; freed once uploaded
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
  unsigned texture = 0;                        // set by the drawer that uploads it

  // The glyph of a code point; code points outside the packed ranges draw as '?'.
  const GlyphQuad& Glyph(char32_t c) const;
  float lineHeight() const { return ascent - descent + lineGap; }

 private:
  friend class Font;
  std::map<char32_t, GlyphQuad> glyphs_;
  GlyphQuad missing_{};
};

class Font {
 public:
  Font();
  ~Font();
  // False with the reason when the file is missing or is not a font.
  bool Load(const std::string& path, std::string& error);
  bool loaded() const { return !data_.empty(); }
  // The atlas for a pixel size (clamped to 6..160), made on first use.
  FontAtlas& Atlas(int pixelSize);
  float Kerning(int pixelSize, char32_t a, char32_t b) const;
  const std::map<int, std::unique_ptr<FontAtlas>>& atlases() const { return atlases_; }
  // Drops the atlases (their textures must be freed by whoever uploaded them first).
  void ForgetAtlases() { atlases_.clear(); }

 private:
  struct Info;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Next code point of UTF-8 text at `i` (advancing it); broken sequences give U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i);

// The folder of the DejaVu fonts this build found, and the font file of a face in it.
std::string DefaultFontPath(bool bold = false);

}  // namespace vx
