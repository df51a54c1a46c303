#pragma once
// A text label. Its string may carry size, colour, bold and italic markup (RichText.h) and
// line breaks; lines() gives it split into runs for the front end and for tests.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiGraphic.h"

namespace vx {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<std::string_view, 9> names{
      "upperLeft",   "upperCenter", "upperRight",  "middleLeft", "middleCenter",
      "middleRight", "lowerLeft",   "lowerCenter", "lowerRight"};
};

class Text : public UiGraphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  std::string font;  // empty: the front end's default face

  void SetText(std::string s) { text = std::move(s); }
  std::vector<TextLine> lines() const { return ParseRichText(text, fontSize, color, richText); }
  // The text as the player reads it: markup removed.
  std::string plainText() const { return PlainText(lines()); }

  template <class B>
  static void Describe(B& t) {
    DescribeGraphic<Text>(t);
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("lineSpacing", &Text::lineSpacing)
        .field("font", &Text::font);
  }
};

}  // namespace vx
