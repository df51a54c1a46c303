/*
 * Splits a string into lines of styled runs in one pass. ParseRichText finds what may be a tag and
 * offers it to the Parser; what the Parser refuses goes in as plain characters. The Parser gathers
 * characters in one buffer and turns them into a run whenever the style or the line changes.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cstdio>

namespace vx {
namespace {

constexpr int kMaxFontSize = 1000;

struct Style {
  int size;
  Color color;
  bool bold = false, italic = false;
};

// Writes `out` only on success. "#ff8000" gives red 1, green about 0.5 and blue 0; alpha stays at
// 255, so 1, unless a fourth pair sets it.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    auto part = s.substr(1 + i * 2, 2);
    auto [p, ec] = std::from_chars(part.data(), part.data() + 2, v[i], 16);
    if (ec != std::errc() || p != part.data() + 2) return false;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

class Parser {
 public:
  Parser(int size, Color color) { styles_.push_back({size, color}); }

  void Text(char c) {
    if (c == '\n') {
      Flush();
      // The open styles are kept, so a tag may span several lines.
      lines_.emplace_back();
      return;
    }
    current_ += c;
  }
  void Text(std::string_view s) {
    for (char c : s) Text(c);
  }

  // Tries the tag held in `tag` (without the angle brackets); false when it is not markup.
  bool Tag(std::string_view tag) {
    if (tag.empty()) return false;
    if (tag.front() == '/') {
      std::string_view name = tag.substr(1);
      if (name != "size" && name != "color" && name != "b" && name != "i") return false;
      // Closes the innermost open tag of that name only when it is the innermost of all.
      if (open_.empty() || open_.back() != name) return false;
      // The text so far belongs to the old style, so it has to become a run before the style is
      // popped.
      Flush();
      open_.pop_back();
      styles_.pop_back();
      return true;
    }
    // Starts from the current style, so nested tags add up: a size inside bold stays bold.
    Style next = styles_.back();
    std::string name;
    if (tag == "b") {
      next.bold = true;
      name = "b";
    } else if (tag == "i") {
      next.italic = true;
      name = "i";
    } else if (tag.starts_with("size=")) {
      auto v = tag.substr(5);
      int n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The whole value must be a number from 1 to 1000; "12px" is refused and stays as text.
      if (ec != std::errc() || p != v.data() + v.size() || n <= 0 || n > kMaxFontSize) return false;
      next.size = n;
      name = "size";
    } else if (tag.starts_with("color=")) {
      if (!ParseHexColor(tag.substr(6), next.color)) return false;
      name = "color";
    } else {
      return false;
    }
    Flush();
    open_.push_back(name);
    styles_.push_back(next);
    return true;
  }

  std::vector<TextLine> Finish() {
    Flush();
    return std::move(lines_);
  }

 private:
  void Flush() {
    // No empty runs: an empty line is a TextLine without runs.
    if (current_.empty()) return;
    const Style& s = styles_.back();
    lines_.back().push_back({std::move(current_), s.size, s.color, s.bold, s.italic});
    // A moved-from string has no specified content, so it is emptied before reuse.
    current_.clear();
  }

  std::vector<TextLine> lines_{1};
  // The base style plus one for each entry of open_. Both are pushed and popped together, so
  // back() has a style to give.
  std::vector<Style> styles_;
  std::vector<std::string> open_;
  std::string current_;
};

}  // namespace

std::vector<TextLine> ParseRichText(std::string_view text, int size, Color color, bool rich) {
  Parser p(size, color);
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (rich && c == '<') {
      std::size_t close = text.find('>', i + 1);
      std::size_t reopen = text.find('<', i + 1);
      // Another '<' before the '>' means this one opens no tag: in "a < b <b>c</b>" the first '<'
      // stays text.
      if (close != std::string_view::npos && (reopen == std::string_view::npos || reopen > close) &&
          p.Tag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    p.Text(c);
    ++i;
  }
  return p.Finish();
}

std::string PlainText(const std::vector<TextLine>& lines) {
  std::string out;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (l) out += '\n';
    for (const auto& r : lines[l]) out += r.text;
  }
  return out;
}

}  // namespace vx
