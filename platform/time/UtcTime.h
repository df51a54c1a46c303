#pragma once
// A point in UTC time as the save file keeps it: 100-nanosecond ticks since
// 0001-01-01T00:00:00 on the proleptic Gregorian calendar. Tick 0 doubles as "no time", the
// value a failed time request reports.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// A calendar date and time of day in UTC, fields as people write them.
struct CivilTime {
  int year = 1;      // 1..9999
  int month = 1;     // 1..12
  int day = 1;       // 1..days in month
  int hour = 0;      // 0..23
  int minute = 0;    // 0..59
  int second = 0;    // 0..59
  int subTicks = 0;  // 0..9'999'999, ticks within the second

  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

struct UtcTime {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 9999-12-31T23:59:59.9999999, the last representable tick.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Ticks at 1970-01-01T00:00:00, where the system clock counts from.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  std::int64_t ticks = 0;

  static constexpr UtcTime Min() { return UtcTime{0}; }
  static constexpr UtcTime Max() { return UtcTime{kMaxTicks}; }
  static UtcTime Now();

  // Empty when a field is out of range (including 29 February outside leap years).
  static std::optional<UtcTime> FromCivil(const CivilTime& civil);
  // Ticks outside [Min, Max] are clamped first.
  CivilTime ToCivil() const;

  // Empty when the instant lies outside [Min, Max].
  static std::optional<UtcTime> FromSystemClock(std::chrono::system_clock::time_point point);
  // Clamped to what the system clock can hold (about 1678..2262 with nanosecond clocks).
  std::chrono::system_clock::time_point ToSystemClock() const;

  // Whole days since 0001-01-01; two times share a UTC calendar day when these are equal.
  std::int64_t DayNumber() const { return ticks / kTicksPerDay; }
  // 0 = Sunday .. 6 = Saturday.
  int DayOfWeek() const { return static_cast<int>((DayNumber() + 1) % 7); }

  // "2026-12-22T21:54:06Z", with up to seven fraction digits when the time has them.
  std::string ToIso8601() const;

  friend constexpr auto operator<=>(UtcTime, UtcTime) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

}  // namespace vx
