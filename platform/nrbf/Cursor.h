#pragma once
// Bounded little-endian input for the reader. Every read checks the bytes left first; a fault
// throws Failure, which the reader turns into a DecodeError at its entry point.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace vx::nrbf {

struct Failure {
  std::string message;
  std::size_t offset;
};

static_assert(std::endian::native == std::endian::little, "the format is little-endian");

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t pos() const { return pos_; }
  std::size_t left() const { return bytes_.size() - pos_; }

  [[noreturn]] static void Fail(std::size_t at, std::string message) {
    throw Failure{std::move(message), at};
  }

  void Need(std::size_t n, std::string_view what) const {
    if (left() < n) Fail(pos_, std::string(what) + " runs past the end of the file");
  }

  std::uint8_t U8(std::string_view what) {
    Need(1, what);
    return bytes_[pos_++];
  }
  std::int32_t I32(std::string_view what) {
    return static_cast<std::int32_t>(Raw<std::uint32_t>(what));
  }
  std::uint64_t U64(std::string_view what) { return Raw<std::uint64_t>(what); }
  float F32(std::string_view what) { return Raw<float>(what); }

  // Raw little-endian bytes into the caller's storage (a run of 4-byte fields of a record).
  void Copy(void* to, std::size_t n, std::string_view what) {
    Need(n, what);
    std::memcpy(to, bytes_.data() + pos_, n);
    pos_ += n;
  }

  bool Bool(std::string_view what);
  // A length-prefixed UTF-8 string of at most `cap` bytes, viewed in place.
  std::string_view String(std::string_view what, std::int32_t cap);

 private:
  template <class T>
  T Raw(std::string_view what) {
    Need(sizeof(T), what);
    T value;
    std::memcpy(&value, bytes_.data() + pos_, sizeof value);
    pos_ += sizeof value;
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace vx::nrbf
