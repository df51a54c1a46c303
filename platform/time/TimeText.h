#pragma once
// Reading the time endpoint's answer. It is a date and time as text in one of two forms:
//   ISO 8601 with an offset:  2026-12-22T21:54:06Z, 2026-12-22T23:54:06.123+02:00
//   HTTP date:                Tue, 22 Dec 2026 21:54:06 GMT
// Surrounding white space is ignored. Anything else, including a time without an offset, is
// refused with a reason: a clock we cannot read is never replaced by a guess.
#include <string>
#include <string_view>

#include "platform/time/UtcTime.h"

namespace vx {

struct ParsedTime {
  bool ok = false;
  UtcTime time;       // in UTC; Min() when !ok
  std::string error;  // empty when ok
};

// Longest answer worth reading; longer ones are refused unread.
inline constexpr std::size_t kMaxTimeTextLength = 256;

ParsedTime ParseTimeText(std::string_view text);

// A server's time that cannot be true: before 2020-01-01 (older than this game) or from
// 2200-01-01 on. Such an answer is a failed request, never a new day for the daily bonus.
inline constexpr UtcTime kEarliestServerTime{637'134'336'000'000'000};  // 2020-01-01T00:00:00Z
inline constexpr UtcTime kLatestServerTime{693'937'152'000'000'000};    // 2200-01-01T00:00:00Z
inline bool IsPlausibleServerTime(UtcTime t) {
  return t >= kEarliestServerTime && t < kLatestServerTime;
}

}  // namespace vx
