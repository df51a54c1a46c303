/*
 * Keeps each written line in memory and, when an echo stream is set, prints it there and flushes
 * at once; the searches walk the captured lines and compare whole texts.
 */
#include "engine/core/Log.h"

namespace vx {

void Log::Write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  if (echo_) {
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(echo_, "%s %.*s\n", level == LogLevel::Error ? "ERROR" : "INFO ",
                 static_cast<int>(text.size()), text.data());
    std::fflush(echo_);
  }
}

int Log::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

int Log::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level && l.text == text;
  return n;
}

int Log::Find(std::string_view text, int from) const {
  for (int i = from; i < static_cast<int>(lines_.size()); ++i)
    if (lines_[i].text == text) return i;
  return -1;
}

}  // namespace vx
