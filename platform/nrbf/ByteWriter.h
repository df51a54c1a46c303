/*
 * Appends primitives to a byte vector that the caller owns and must keep alive while the writer is
 * in use; the multi-byte numbers go through Raw.
 */
#pragma once
// Little-endian output of the format's primitives.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vx::nrbf {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t value) { out_.push_back(value); }
  void I32(std::int32_t value) { Raw(static_cast<std::uint32_t>(value)); }
  void U64(std::uint64_t value) { Raw(value); }
  void F32(float value) { Raw(std::bit_cast<std::uint32_t>(value)); }
  void Bool(bool value) { out_.push_back(value ? 1 : 0); }

  // Length-prefixed string: byte length as 7-bit groups, low group first, then the bytes.
  void String(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // A length of 300 gives 0xAC 0x02; an empty string still gives one zero byte because the body
    // runs before the test.
    do {
      std::uint8_t group = length & 0x7F;
      length >>= 7;
      out_.push_back(length != 0 ? group | 0x80 : group);
    } while (length != 0);
    out_.insert(out_.end(), text.begin(), text.end());
  }

 private:
  template <class T>
  void Raw(T value) {
    // Raw copies the value's bytes as memory holds them, so a big-endian build must stop here.
    static_assert(std::endian::native == std::endian::little);
    std::size_t at = out_.size();
    out_.resize(at + sizeof value);
    std::memcpy(out_.data() + at, &value, sizeof value);
  }

  std::vector<std::uint8_t>& out_;
};

}  // namespace vx::nrbf
