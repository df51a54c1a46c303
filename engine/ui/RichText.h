#pragma once
// Text with markup, split into lines of runs that share one look. Understood tags:
//   <size=N>...</size>   font size N
//   <color=#rrggbb>...</color> (or #rrggbbaa)
//   <b>...</b>, <i>...</i>
// A tag that is not understood, or a closing tag that closes nothing open, stays as text.
// "\n" (a line feed) breaks the line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace vx {

struct TextRun {
  std::string text;
  int size = 14;
  Color color = Color::White();
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

using TextLine = std::vector<TextRun>;

// `rich` false: no markup, only line breaks.
std::vector<TextLine> ParseRichText(std::string_view text, int size, Color color, bool rich = true);

// The text without markup, lines joined by "\n".
std::string PlainText(const std::vector<TextLine>& lines);

}  // namespace vx
