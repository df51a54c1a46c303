/*
 * Image fill and fading, and the parsing of rich text into lines of styled runs, are checked here.
 * Fill is held to a fraction however it is set. A fade is a factor kept apart from the image's own
 * colour and advanced by frames, so the fade test must step the engine. The parser needs no
 * engine: it takes text, a base size and a base colour and returns lines that can be compared
 * directly.
 */
#include <cmath>
#include <limits>

#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/graphics/ModelFixture.h"

namespace vx {
// The printer must live in the namespace of TextRun, as the test library finds it by
// argument-dependent lookup.
void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "\"" << r.text << "\" size " << r.size << (r.bold ? " bold" : "")
      << (r.italic ? " italic" : "");
}
}  // namespace vx

namespace vx::test {
namespace {

TEST(Image, FillAmountIsAlwaysReadAsAFraction) {
  // Values that are not finite become 0, so infinity does not count as full. NaN needs its own
  // case because every ordered comparison with it is false, and a simple clamp can let it through.
  const std::pair<float, float> cases[] = {{0.3f, 0.3f},
                                           {-0.5f, 0},
                                           {1.7f, 1},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 0}};
  Image image;
  for (auto [in, out] : cases) {
    image.SetFillAmount(in);
    EXPECT_FLOAT_EQ(image.fillAmount(), out) << in;
  }
  image.kind = ImageKind::Filled;
  image.SetFillAmount(0.25f);
  // A quarter of the 200 width is 50. It is kept at the left end, x = 10, or with fillOrigin 1 at
  // the right end, 10 + 200 - 50 = 160.
  EXPECT_EQ(image.ShownPart({10, 0, 200, 50}), Rect(10, 0, 50, 50));
  image.fillOrigin = 1;
  EXPECT_EQ(image.ShownPart({10, 0, 200, 50}), Rect(160, 0, 50, 50));
}

// Loading from content must obey the same limit as the setter.
TEST_F(ModelTest, FillAmountFromContentIsClamped) {
  Scene* s = LoadScene("Bars", R"([{"name": "Bar", "components": [
      {"type": "Image", "kind": "filled", "fillAmount": 2.5}]}])");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->Find("Bar")->Get<Image>()->fillAmount(), 1);
}

// A loading overlay fades while the game is paused when asked to; a scaled fade waits.
TEST_F(ModelTest, CrossFadeRunsInUnscaledTimeWhenAsked) {
  auto& a = engine().CreateObject("Unscaled").Add<Image>();
  auto& b = engine().CreateObject("Scaled").Add<Image>();
  a.color = {0, 0, 0, 0.8f};
  Frame();
  // With a time scale of 0 scaled time stands still, so only the fade asked to use unscaled time
  // can move.
  engine().SetTimeScale(0);
  a.CrossFadeAlpha(0, 0.5f, true);
  b.CrossFadeAlpha(0, 0.5f, false);
  Frame(0.25f);  // the frame the fades were asked for in
  EXPECT_FLOAT_EQ(a.fadeAlpha(), 1);
  Frame(0.25f);
  EXPECT_FLOAT_EQ(a.fadeAlpha(), 0.5f);
  // The drawn alpha is the product of both: 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(a.drawnAlpha(), 0.4f);  // the authored colour is left as it was
  Frame(0.25f);
  EXPECT_FLOAT_EQ(a.fadeAlpha(), 0);
  EXPECT_FALSE(a.fading());
  EXPECT_FLOAT_EQ(a.color.a, 0.8f);
  EXPECT_FLOAT_EQ(b.fadeAlpha(), 1);
  EXPECT_TRUE(b.fading());
  engine().SetTimeScale(1);
  // Two frames of 0.25 s make up the whole 0.5 s, so the scaled fade lost nothing while it waited.
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(b.fadeAlpha(), 0);

  a.CrossFadeAlpha(1, 0, true);  // no duration: at once
  EXPECT_FLOAT_EQ(a.fadeAlpha(), 1);
}

TEST(RichText, SizeTagsBecomeRunsAndLineFeedsBreakLines) {
  const Color w = Color::White();
  struct Case {
    const char* text;
    std::vector<TextLine> lines;
  };
  // Text outside tags takes size 40 and white, and a nested tag keeps what the outer one set: the
  // bold "b" is still size 10. An empty text is one line without runs, and a lone line feed makes
  // two.
  const Case cases[] = {
      {"<size=25>KMH</size> 120", {{{"KMH", 25, w}, {" 120", 40, w}}}},
      {"daily reward\nday 3", {{{"daily reward", 40, w}}, {{"day 3", 40, w}}}},
      {"<size=10>a<b>b</b></size>", {{{"a", 10, w}, {"b", 10, w, true}}}},
      {"<color=#ff0000>red</color>", {{{"red", 40, Color(1, 0, 0, 1)}}}},
      // Not markup: shown as it is.
      {"a < b > c", {{{"a < b > c", 40, w}}}},
      {"<size=abc>x", {{{"<size=abc>x", 40, w}}}},
      {"x</size>", {{{"x</size>", 40, w}}}},
      {"<size=0>x", {{{"<size=0>x", 40, w}}}},
      {"<b><i>x</b></i>", {{{"x</b>", 40, w, true, true}}}},  // closes only the innermost
      {"", {{}}},
      {"\n", {{}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRichText(c.text, 40, w), c.lines);
  }
  EXPECT_EQ(PlainText(ParseRichText("<size=25>KMH</size> 9\nok", 40, w)), "KMH 9\nok");
  // With the last argument false the tags are not read and stay in the text.
  EXPECT_EQ(ParseRichText("<size=25>KMH</size>", 40, w, false),
            (std::vector<TextLine>{{{"<size=25>KMH</size>", 40, w}}}));
}

}  // namespace
}  // namespace vx::test
