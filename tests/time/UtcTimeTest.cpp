/*
 * These tests check the conversions between a tick count, civil date fields, the system clock and
 * ISO 8601 text. A tick is 100 ns and tick 0 is the start of 0001-01-01, so one 64-bit count
 * covers years 1 to 9999. Conversions that can be refused return an optional, and the tests check
 * that it holds a value before comparing results. Most cases go out and back, so an error in
 * either direction shows up as a changed tick count.
 */
#include "platform/time/UtcTime.h"

#include <gtest/gtest.h>

#include "platform/time/TimeText.h"

namespace vx {
namespace {

using std::chrono::system_clock;

// Known instants, with tick counts taken from an independent calendar implementation.
struct KnownInstant {
  CivilTime civil;
  std::int64_t ticks;
  // The first day is a Monday, so the day of the week is (day number + 1) mod 7: 1970-01-01 is day
  // 719,162, and 719,163 mod 7 = 4, a Thursday.
  int dayOfWeek;  // 0 = Sunday
};

const KnownInstant kKnown[] = {
    {{1, 1, 1, 0, 0, 0, 0}, 0, 1},
    {{1970, 1, 1, 0, 0, 0, 0}, 621'355'968'000'000'000, 4},
    {{2000, 2, 29, 12, 0, 0, 0}, 630'874'224'000'000'000, 2},
    {{2024, 2, 29, 23, 59, 59, 0}, 638'448'479'990'000'000, 4},
    {{2026, 12, 22, 21, 54, 6, 1'230'000}, 639'335'732'461'230'000, 2},
    {{9999, 12, 31, 23, 59, 59, 9'999'999}, UtcTime::kMaxTicks, 5},
};

TEST(UtcTime, ConvertsKnownInstantsBothWays) {
  for (const KnownInstant& k : kKnown) {
    SCOPED_TRACE(k.ticks);
    const std::optional<UtcTime> t = UtcTime::FromCivil(k.civil);
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->ticks, k.ticks);
    EXPECT_EQ(UtcTime{k.ticks}.ToCivil(), k.civil);
    EXPECT_EQ(t->DayOfWeek(), k.dayOfWeek);
  }
}

TEST(UtcTime, RefusesCivilFieldsOutOfRange) {
  // Each row breaks one field and leaves the others valid. 1900 is refused 29 February because a
  // century is a leap year only when 400 divides it. Second 60 is refused too, so leap seconds
  // have no civil form here.
  const CivilTime kBad[] = {
      {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2026, 0, 1, 0, 0, 0, 0},
      {2026, 13, 1, 0, 0, 0, 0}, {2026, 1, 0, 0, 0, 0, 0},  {2026, 1, 32, 0, 0, 0, 0},
      {2026, 4, 31, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
      {2026, 1, 1, 24, 0, 0, 0}, {2026, 1, 1, -1, 0, 0, 0}, {2026, 1, 1, 0, 60, 0, 0},
      {2026, 1, 1, 0, 0, 60, 0}, {2026, 1, 1, 0, 0, 0, -1}, {2026, 1, 1, 0, 0, 0, 10'000'000},
  };
  for (const CivilTime& c : kBad) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                      << ":" << c.minute << ":" << c.second << "+" << c.subTicks);
    EXPECT_FALSE(UtcTime::FromCivil(c).has_value());
  }
}

TEST(UtcTime, CivilRoundTripKeepsEveryDayInOrder) {
  // A walk over the whole range in uneven steps, so that every month, leap rule and era meet.
  std::int64_t previousDay = -1;
  // A step is 997 days and about 1.23 s, giving roughly 3,660 samples at shifting times of day. As
  // it is longer than a day, the day number must rise strictly, and starting from -1 lets day 0
  // pass.
  for (std::int64_t t = 0; t <= UtcTime::kMaxTicks; t += 997 * UtcTime::kTicksPerDay + 12'345'677) {
    const CivilTime c = UtcTime{t}.ToCivil();
    const std::optional<UtcTime> back = UtcTime::FromCivil(c);
    ASSERT_TRUE(back.has_value()) << t;
    ASSERT_EQ(back->ticks, t);
    ASSERT_GT(UtcTime{t}.DayNumber(), previousDay);
    previousDay = UtcTime{t}.DayNumber();
  }
}

TEST(UtcTime, LeapYearRules) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2026));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  // Month 13 has no days; it is not carried over into January.
  EXPECT_EQ(DaysInMonth(2026, 13), 0);
}

TEST(UtcTime, SystemClockConversionFloorsToWholeTicks) {
  const system_clock::time_point epoch{};
  struct Case {
    system_clock::duration offset;
    std::int64_t ticks;
  };
  // 150 ns is 1.5 ticks and floors to 1. -50 ns is -0.5 ticks and floors to -1, where plain
  // integer division would give 0 and put times before 1970 one tick late.
  const Case kCases[] = {
      {std::chrono::nanoseconds(0), UtcTime::kUnixEpochTicks},
      {std::chrono::nanoseconds(150), UtcTime::kUnixEpochTicks + 1},
      {std::chrono::nanoseconds(-50), UtcTime::kUnixEpochTicks - 1},
      {std::chrono::seconds(-1), UtcTime::kUnixEpochTicks - UtcTime::kTicksPerSecond},
  };
  for (const Case& c : kCases) {
    const std::optional<UtcTime> t = UtcTime::FromSystemClock(epoch + c.offset);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->ticks, c.ticks);
  }
  const UtcTime now = UtcTime::Now();
  EXPECT_EQ(UtcTime::FromSystemClock(now.ToSystemClock())->ticks, now.ticks);
  // Beyond what a nanosecond clock holds: clamped, not wrapped round.
  EXPECT_GT(UtcTime::Max().ToSystemClock(), now.ToSystemClock());
  // Year 1 is some 1,969 years before the epoch, but a signed 64-bit nanosecond count reaches only
  // about 292, so a wrapped result could land on either side.
  EXPECT_LT(UtcTime::Min().ToSystemClock(), epoch);
}

TEST(UtcTime, FormatsIso8601AndReadsItBack) {
  struct Case {
    std::int64_t ticks;
    const char* text;
  };
  // A zero fraction is left out, 1'230'000 ticks print as .123, and a single tick needs all seven
  // digits.
  const Case kCases[] = {
      {0, "0001-01-01T00:00:00Z"},
      {639'335'732'460'000'000, "2026-12-22T21:54:06Z"},
      {639'335'732'461'230'000, "2026-12-22T21:54:06.123Z"},
      {639'335'732'460'000'001, "2026-12-22T21:54:06.0000001Z"},
      {UtcTime::kMaxTicks, "9999-12-31T23:59:59.9999999Z"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(UtcTime{c.ticks}.ToIso8601(), c.text);
    const ParsedTime back = ParseTimeText(c.text);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.time.ticks, c.ticks);
  }
}

}  // namespace
}  // namespace vx
