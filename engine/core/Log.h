#pragma once
// The one log of a run: information and error lines, plain text. Tests read the capture; the
// apps echo every line to stderr (or stdout for the headless runner).
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Where lines go besides the capture; null keeps them in the capture only.
  void SetEcho(std::FILE* stream) { echo_ = stream; }
  const std::vector<LogLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

  // Number of captured lines whose text equals `text` (at any level, or the given one).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  // Index of the first line equal to `text` at or after `from`, or -1.
  int Find(std::string_view text, int from = 0) const;

 private:
  std::vector<LogLine> lines_;
  std::FILE* echo_ = nullptr;
};

}  // namespace vx
