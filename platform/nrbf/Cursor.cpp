/*
 * Holds the two checked reads that need more than a bounds test: a strict boolean and a
 * length-prefixed string. Both move the position past the content after it has passed its checks,
 * and both report a fault by throwing with a byte offset.
 */
#include "platform/nrbf/Cursor.h"

#include <cstdio>

#include "platform/nrbf/Utf8.h"

namespace vx::nrbf {

bool Cursor::Bool(std::string_view what) {
  Need(1, what);
  std::uint8_t byte = bytes_[pos_];
  if (byte > 1) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    Fail(pos_,
         "boolean byte " + std::string(hex) + " of " + std::string(what) + " is neither 0 nor 1");
  }
  ++pos_;
  return byte == 1;
}

std::string_view Cursor::String(std::string_view what, std::int32_t cap) {
  const std::size_t at = pos_;
  // Byte length in 7-bit groups, low group first; five groups at most, the last below 8.
  std::uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t group = U8(what);
    // Five groups could carry 35 bits; holding the last to 7 keeps the length within 31 bits and
    // also rules out a sixth group, since a continuation bit makes the byte 0x80 or more.
    if (shift == 28 && group > 0x07) {
      Fail(at, "length prefix of " + std::string(what) + " is malformed");
    }
    length |= static_cast<std::uint32_t>(group & 0x7F) << shift;
    if ((group & 0x80) == 0) break;
  }
  if (length > static_cast<std::uint32_t>(cap)) {
    Fail(at, std::string(what) + " claims " + std::to_string(length) +
                 " bytes, more than the limit of " + std::to_string(cap));
  }
  if (length > left()) {
    Fail(at, std::string(what) + " claims " + std::to_string(length) + " bytes but only " +
                 std::to_string(left()) + " remain");
  }
  std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
  std::size_t bad = FindInvalidUtf8(text);
  // pos_ still stands at the first text byte, so adding bad gives a file offset.
  if (bad != std::string_view::npos) Fail(pos_ + bad, std::string(what) + " is not valid UTF-8");
  pos_ += length;
  return text;
}

}  // namespace vx::nrbf
