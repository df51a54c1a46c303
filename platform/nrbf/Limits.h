#pragma once
// Caps shared by the reader and the writer. The reader refuses anything beyond them before it
// allocates; the writer refuses to produce a file the reader would refuse. They sit far above
// what a real profile holds (a few dozen cars, a few dozen missions of each kind).
#include <cstddef>
#include <cstdint>

namespace vx::nrbf {

inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
inline constexpr std::int32_t kMaxStringBytes = 4096;
inline constexpr std::int32_t kMaxCarArrayLength = 4096;
inline constexpr std::int32_t kMaxBoolArrayLength = 1 << 16;
// Cars plus flags over the whole decoded profile; shared references cannot multiply past it.
inline constexpr std::int64_t kMaxDecodedElements = 1 << 20;

}  // namespace vx::nrbf
