/*
 * Converts between tick counts, calendar fields, system clock instants and text. Ticks are split
 * into whole days and a rest within the day; two helpers translate the days to and from a date,
 * counting from 1970, and kUnixEpochDays shifts that count to start at 0001-01-01. FromCivil and
 * FromSystemClock return empty for what ticks cannot hold, while ToCivil and ToSystemClock clamp.
 */
#include "platform/time/UtcTime.h"

#include <algorithm>
#include <cstdio>

namespace vx {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719'162;

// Days since 1970-01-01 for a valid civil date (proleptic Gregorian), counted over 400-year
// eras whose years start in March so that the leap day falls at the end.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year: 1970-01-01 is handled as year
  // 1969, month index 10.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // (153 * index + 2) / 5 is the number of days before a month, counted from March: 31 for April,
  // 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era 4 gives 584,388 and doe is 135,080; together they make 719,468, so the
  // result is 0.
  return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

// The inverse of DaysFromCivil, with the same March-based years.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const auto doe = static_cast<unsigned>(z - era * 146'097);
  // Takes the leap days out before dividing by 365. The last term matters only on an era's final
  // day: 146,096 would otherwise give year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

UtcTime UtcTime::Now() {
  return FromSystemClock(std::chrono::system_clock::now()).value_or(UtcTime::Min());
}

std::optional<UtcTime> UtcTime::FromCivil(const CivilTime& c) {
  if (c.year < 1 || c.year > 9999) return std::nullopt;
  if (c.month < 1 || c.month > 12) return std::nullopt;
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return std::nullopt;
  if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59) return std::nullopt;
  if (c.second < 0 || c.second > 59) return std::nullopt;
  if (c.subTicks < 0 || c.subTicks >= kTicksPerSecond) return std::nullopt;
  const std::int64_t days =
      DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) +
      kUnixEpochDays;
  // At most 86,399, so int arithmetic is enough.
  const std::int64_t seconds = c.hour * 3600 + c.minute * 60 + c.second;
  return UtcTime{days * kTicksPerDay + seconds * kTicksPerSecond + c.subTicks};
}

CivilTime UtcTime::ToCivil() const {
  // Without the clamp, negative ticks would give a negative remainder and so negative times of
  // day.
  const std::int64_t t = std::clamp<std::int64_t>(ticks, 0, kMaxTicks);
  CivilTime c;
  CivilFromDays(t / kTicksPerDay - kUnixEpochDays, c.year, c.month, c.day);
  const std::int64_t inDay = t % kTicksPerDay;
  const auto seconds = static_cast<int>(inDay / kTicksPerSecond);
  c.hour = seconds / 3600;
  c.minute = seconds / 60 % 60;
  c.second = seconds % 60;
  c.subTicks = static_cast<int>(inDay % kTicksPerSecond);
  return c;
}

std::optional<UtcTime> UtcTime::FromSystemClock(std::chrono::system_clock::time_point point) {
  using Tick = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
  // Whole seconds first, so that a far-off instant cannot overflow the tick count.
  const auto secs = std::chrono::floor<std::chrono::seconds>(point.time_since_epoch()).count();
  constexpr std::int64_t kMinSecs = -kUnixEpochTicks / kTicksPerSecond;
  // Rounds down to the last whole second of year 9999; the fraction added below still fits under
  // kMaxTicks.
  constexpr std::int64_t kMaxSecs = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  if (secs < kMinSecs || secs > kMaxSecs) return std::nullopt;
  // `secs` was rounded down, so the rest is not negative even before 1970: -0.3 s splits into -1 s
  // and 7,000,000 ticks.
  const auto rest = std::chrono::floor<Tick>(point.time_since_epoch() - std::chrono::seconds(secs));
  return UtcTime{kUnixEpochTicks + secs * kTicksPerSecond + rest.count()};
}

std::chrono::system_clock::time_point UtcTime::ToSystemClock() const {
  using Tick = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
  using Clock = std::chrono::system_clock;
  // The system clock may span fewer years than the tick range (nanoseconds cover about 292
  // years either side of 1970); clamp rather than overflow.
  constexpr Tick kLow = std::chrono::ceil<Tick>(Clock::duration::min());
  // Both bounds are rounded inward, so that with a clock finer than a tick the conversion back
  // stays within its range.
  constexpr Tick kHigh = std::chrono::floor<Tick>(Clock::duration::max());
  const Tick sinceEpoch = std::clamp(Tick{ticks - kUnixEpochTicks}, kLow, kHigh);
  return Clock::time_point{std::chrono::ceil<Clock::duration>(sinceEpoch)};
}

std::string UtcTime::ToIso8601() const {
  const CivilTime c = ToCivil();
  char text[40];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                        c.hour, c.minute, c.second);
  // 1,230,000 prints as "1230000" and is cut to ".123". The padding keeps leading zeros, and a
  // nonzero value guarantees that the trimming loop stops.
  if (c.subTicks != 0) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%07d", c.subTicks);
    int digits = 7;
    while (fraction[digits - 1] == '0') --digits;
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ".%.*s", digits,
                       fraction);
  }
  std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "Z");
  return text;
}

}  // namespace vx
