/*
 * Turns a font file into glyph atlases by pixel size and splits UTF-8 text into the code points
 * that index them. Load() must succeed first; Atlas() then packs a size once and returns the
 * stored result on later calls. Each glyph is kept as a ready quad, so placing text takes a map
 * lookup, the pen position and the advance. Loading another font discards the atlases made so far.
 */
#include "render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FileRead.h"

#ifndef VX_FONT_DIR
#define VX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace vx {

struct Font::Info {
  stbtt_fontinfo font{};
};

namespace {
// Latin-1 covers every text the game writes; a few signs beyond it are packed too.
constexpr char32_t kExtra[] = {0x2026, 0x20AC, 0x2022, 0x2190, 0x2192, 0x2191, 0x2193, 0xFFFD};
}  // namespace

// Falls back twice: to '?', then to the all-zero quad when the atlas holds no glyphs. The caller
// therefore gets a usable reference for any code point.
const GlyphQuad& FontAtlas::Glyph(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  auto q = glyphs_.find(U'?');
  return q != glyphs_.end() ? q->second : missing_;
}

Font::Font() : info_(std::make_unique<Info>()) {}
// Defined here because destroying the unique_ptr needs the complete Info, which the header only
// declares.
Font::~Font() = default;

bool Font::Load(const std::string& path, std::string& error) {
  // Far above any font face; a file past it is no font.
  constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;
  FileRead read = ReadWholeFile(path, kMaxFontBytes);
  if (!read) {
    error = "font file " + path + " " + read.why;
    return false;
  }
  std::vector<unsigned char> bytes(read.bytes.begin(), read.bytes.end());
  // stb_truetype is told no length, so a file too short for the header is refused before the
  // library reads it.
  int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info_->font, bytes.data(), offset)) {
    error = path + " is not a TrueType font";
    return false;
  }
  data_ = std::move(bytes);
  // stb keeps a pointer into the bytes; they moved without reallocating, but re-init to be safe.
  stbtt_InitFont(&info_->font, data_.data(), offset);
  atlases_.clear();
  return true;
}

FontAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 6, 160);
  // The map holds pointers, so a returned atlas keeps its address while other sizes are added.
  // Load() and ForgetAtlases() destroy it.
  auto& slot = atlases_[pixelSize];
  if (slot) return *slot;
  slot = std::make_unique<FontAtlas>();
  FontAtlas& a = *slot;
  a.pixelSize = pixelSize;
  // Without a font the empty atlas stays in the map and is returned again until a load clears it.
  if (!loaded()) return a;

  // The scale makes ascent minus descent equal the pixel size: with 1500 and -500 font units at 20
  // pixels it is 0.01, giving 15 and -5.
  float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
  a.ascent = asc * scale;
  a.descent = desc * scale;
  a.lineGap = gap * scale;

  // Room for ~260 glyphs, grown until everything fits.
  int side = 128;
  while (side * side < pixelSize * pixelSize * 300) side *= 2;
  // At 16 pixels the area wanted is 16 * 16 * 300 = 76800 texels, so side has gone 128, 256, 512.
  std::vector<stbtt_packedchar> latin(224), extra(std::size(kExtra));
  for (;;) {
    a.width = a.height = side;
    a.coverage.assign(static_cast<size_t>(side * side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, a.coverage.data(), side, side, 0, 1, nullptr)) break;
    // Small sizes are rasterised at double horizontal resolution; stbtt_GetPackedQuad takes the
    // factor back out of the quad's size.
    stbtt_PackSetOversampling(&pc, pixelSize < 40 ? 2 : 1, 1);
    int codepoints[std::size(kExtra)];
    for (size_t i = 0; i < std::size(kExtra); ++i) codepoints[i] = static_cast<int>(kExtra[i]);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = static_cast<float>(pixelSize);
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 224;
    ranges[0].chardata_for_range = latin.data();
    ranges[1].font_size = static_cast<float>(pixelSize);
    ranges[1].array_of_unicode_codepoints = codepoints;
    ranges[1].num_chars = static_cast<int>(std::size(kExtra));
    ranges[1].chardata_for_range = extra.data();
    int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    // When something did not fit, the side doubles and packing starts over on cleared coverage,
    // with 4096 as the last size tried.
    if (ok || side >= 4096) break;
    side *= 2;
  }
  auto add = [&](char32_t cp, const stbtt_packedchar* chars, int index) {
    // The pen starts at 0 for each glyph, so the x that stb moves on is the advance itself.
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(chars, a.width, a.height, index, &x, &y, &q, 0);
    a.glyphs_[cp] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
  };
  // Index is code point minus 32: 'A' (65) is entry 33. The control code 127 is left out and so
  // draws as '?'.
  for (int i = 0; i < 224; ++i)
    if (i + 32 != 127) add(static_cast<char32_t>(i + 32), latin.data(), i);
  for (size_t i = 0; i < std::size(kExtra); ++i) add(kExtra[i], extra.data(), static_cast<int>(i));
  return a;
}

float Font::Kerning(int pixelSize, char32_t a, char32_t b) const {
  if (!loaded() || !info_->font.kern) return 0;
  float scale = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
  return scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a),
                                                                  static_cast<int>(b)));
}

// Needs i < s.size() on entry, since the first byte is read unchecked. At least one byte is
// consumed, so a loop over the text always ends.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte. For E2 82 AC that is 2, then 0x82, then 0x20AC, the
  // euro sign.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a valid character
    // after a cut sequence survives.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

std::string DefaultFontPath(bool bold) {
  return std::string(VX_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

}  // namespace vx
