#pragma once
// The format's DateTime primitive: 64 bits, tick count in the low 62, kind in the top 2.
#include <cstdint>

namespace vx::nrbf {

struct DateTime {
  // 100-nanosecond units since 0001-01-01 00:00:00.
  std::int64_t ticks = 0;
  // 0 unspecified, 1 UTC, 2 local (3 also means local; the file can hold it, so we keep it).
  int kind = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The last tick of 9999-12-31; a file claiming more cannot be read back by anyone.
inline constexpr std::int64_t kMaxDateTimeTicks = 3155378975999999999;

}  // namespace vx::nrbf
