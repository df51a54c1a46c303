#pragma once
// JSON from outside the program (content, settings.json): parsed with a bound on nesting and
// with syntax errors given as a line and a column. The bound is checked in one pass over the
// text before parsing, so a file of 20,000 nested lists is refused before anything recursive
// (the content builder, the field readers) walks it.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/content/Json.h"
#include "engine/core/FileRead.h"

namespace vx {

// Far deeper than any file we author (a scene nests its objects a dozen levels, two JSON levels
// each), far shallower than what the recursive readers can take on a thread's stack.
inline constexpr int kMaxJsonDepth = 256;

// False with `why` ("line 3, column 7: ...") when the text is not JSON or nests too deeply.
bool ParseJsonText(std::string_view text, Json& out, std::string& why);

// ReadWholeFile and ParseJsonText. `why` follows the file's name ("is a folder, not a file",
// "has an error at line 2, column 1: ..."); `status` tells a missing file from one that could
// not be read (it is Ok for a file that was read but is no JSON).
bool ReadJsonFile(const std::filesystem::path& file, std::size_t maxBytes, Json& out,
                  std::string& why, FileRead::Status* status = nullptr);

}  // namespace vx
