#pragma once
// Strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
#include <cstddef>
#include <string_view>

namespace vx::nrbf {

// Index of the first byte that starts an invalid sequence, or npos when the text is valid.
std::size_t FindInvalidUtf8(std::string_view text);

}  // namespace vx::nrbf
