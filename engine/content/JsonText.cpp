/*
 * Parses JSON text in two passes: a scan that refuses deep nesting, then the library's parser.
 * Syntax errors from the parser are reworded with a line and a column worked out here.
 * ReadJsonFile puts a size-limited file read in front and passes on the failure of either step as
 * a phrase.
 */
#include "engine/content/JsonText.h"

#include <algorithm>

namespace vx {
namespace {

std::string Where(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The offset of the first bracket that opens level kMaxJsonDepth + 1, or npos. Brackets inside
// strings do not count.
std::size_t TooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == '}' || c == ']') {
      // Stray closers can take depth below zero; the parser then refuses the text at the first of
      // them.
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& why) {
  if (auto at = TooDeep(text); at != std::string_view::npos) {
    why = Where(text, at) + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The library's text already starts with the place; keep only what went wrong.
    std::string what = e.what();
    auto column = what.find("column ");
    auto colon = column == std::string::npos ? column : what.find(": ", column);
    if (colon != std::string::npos) what = what.substr(colon + 2);
    // byte counts from 1, while Where wants an offset from 0.
    why = Where(text, e.byte ? e.byte - 1 : 0) + ": " + what;
    return false;
  }
  return true;
}

bool ReadJsonFile(const std::filesystem::path& file, std::size_t maxBytes, Json& out,
                  std::string& why, FileRead::Status* status) {
  FileRead read = ReadWholeFile(file, maxBytes);
  // Set before the failure test, so the caller learns the status either way.
  if (status) *status = read.status;
  if (!read) {
    why = read.why;
    return false;
  }
  if (ParseJsonText(read.bytes, out, why)) return true;
  why = "has an error at " + why;
  return false;
}

}  // namespace vx
