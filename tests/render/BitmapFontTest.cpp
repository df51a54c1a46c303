// Pictures and glyphs, without a GPU: PNG round trips and refusals, the glyph atlas and UTF-8.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/Bitmap.h"
#include "render/Font.h"

namespace vx {
namespace {

// Bitmaps are written to disk and read back, then checked for refusals, clamped reads and
// averaging. Fonts are loaded, turned into an atlas for a given size and asked for glyphs, and the
// UTF-8 decoder is run over good and broken text. Loading and saving report failure by returning
// false, with an error string for the details.
TEST(BitmapTest, PngRoundTripKeepsEveryPixel) {
  Bitmap img(7, 5);
  // Red follows x and green follows y, so swapped axes or channels would show. The largest values,
  // 180 and 200, fit in a byte.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      img.Set(x, y, {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50), 9, 255});
  auto path = std::filesystem::temp_directory_path() / "vx_render_roundtrip.png";
  std::string error;
  ASSERT_TRUE(WritePng(path.string(), img, error)) << error;
  Bitmap back;
  ASSERT_TRUE(ReadBitmap(path.string(), back, error)) << error;
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, img.pixels);
  std::filesystem::remove(path);
}

TEST(BitmapTest, RefusesWhatCannotBeWrittenOrRead) {
  std::string error;
  EXPECT_FALSE(WritePng("/tmp/vx_render_empty.png", Bitmap{}, error));
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", Bitmap(2, 2), error));
  // The message has to name the path that failed.
  EXPECT_NE(error.find("nonexistent-folder"), std::string::npos);
  Bitmap out;
  EXPECT_FALSE(ReadBitmap("/nonexistent-folder/x.png", out, error));
}

TEST(BitmapTest, SamplingClampsToTheEdges) {
  Bitmap img(2, 2);
  img.Set(1, 1, {200, 100, 50, 255});
  EXPECT_EQ(img.at(5, 9), (Rgba{200, 100, 50, 255}));
  // Both corners are included, so this is the mean of four pixels, three of them zero: 200 / 4 =
  // 50, 50 / 4 = 12.5 rounds to 13, and 255 / 4 = 63.75 to 64.
  EXPECT_EQ(img.Average(0, 0, 1, 1), (Rgba{50, 25, 13, 64}));
}

TEST(FontTest, AtlasHoldsLatinGlyphsWithWidths) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(DefaultFontPath(), error)) << error;
  FontAtlas& a = font.Atlas(32);
  EXPECT_GT(a.ascent, 20);
  // Descent is negative because these two measure upward from the baseline, while glyph quads
  // measure downward.
  EXPECT_LT(a.descent, 0);
  const GlyphQuad& w = a.Glyph(U'W');
  const GlyphQuad& i = a.Glyph(U'i');
  EXPECT_GT(w.advance, i.advance);
  EXPECT_GT(w.x1 - w.x0, 10);
  EXPECT_LT(w.y0, 0);  // above the baseline
  // Some coverage was rasterised.
  int lit = 0;
  for (auto c : a.coverage) lit += c > 128;
  EXPECT_GT(lit, 1000);
  // A letter from beyond the packed ranges draws as the question mark.
  EXPECT_EQ(a.Glyph(U'\u4e2d').advance, a.Glyph(U'?').advance);
  EXPECT_EQ(a.Glyph(U'é').advance > 0, true);
}

TEST(FontTest, MissingOrBrokenFontIsRefused) {
  Font font;
  std::string error;
  EXPECT_FALSE(font.Load("/nonexistent/font.ttf", error));
  auto junk = std::filesystem::temp_directory_path() / "vx_render_junk.ttf";
  {
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a font at all", f);
    std::fclose(f);
  }
  EXPECT_FALSE(font.Load(junk.string(), error));
  // A failed Load() must not leave the font marked as loaded.
  EXPECT_FALSE(font.loaded());
  // An unloaded font still answers with empty atlases instead of crashing.
  EXPECT_EQ(font.Atlas(20).Glyph(U'A').advance, 0);
  std::filesystem::remove(junk);
}

TEST(FontTest, Utf8Decoding) {
  struct Case {
    std::string text;
    std::u32string expected;
  } cases[] = {
      {"Ab", U"Ab"},
      {"\xC3\xA9t\xC3\xA9", U"\u00e9t\u00e9"},
      {"\xE2\x82\xAC", U"\u20ac"},
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"\xC3", U"\uFFFD"},                 // cut short
      {"\xFFx", U"\uFFFDx"},               // not a lead byte
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // broken continuation
  };
  for (const auto& c : cases) {
    std::u32string got;
    // NextCodePoint moves i forward itself, so it must consume at least one byte even on bad input
    // or this loop would never end. In the broken continuation case it consumes only the E2, which
    // lets the 0x28 come out as "(".
    for (size_t i = 0; i < c.text.size();) got += NextCodePoint(c.text, i);
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace vx
