/*
 * Checks how ParseTimeText turns the text of a time answer into a UTC instant or refuses it. One
 * table holds accepted texts with the instant they stand for, another holds refused texts with
 * part of the expected reason; the accepted ones are also the raw material for the random
 * corruption test. Throughout, a result is either ok with an empty error, or not ok with a reason
 * and UtcTime::Min(). Further tests cover quoting, length and truncation, and the last one checks
 * the separate range test for plausible server times.
 */
#include "platform/time/TimeText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vx {
namespace {

struct Readable {
  const char* text;
  // The last field counts ten-millionths of a second: ".5" is 5'000'000 and ".123" is 1'230'000.
  CivilTime utc;
};

// An offset is subtracted to reach UTC: 23:54:06+02:00 gives 21:54:06, and 16:24:06-05:30 gives
// the same. The date moves along, so 00:30 on 1 March 2024 at +01:00 is 23:30 on 29 February.
// Digits past the seventh are cut, not rounded: .123456789 gives 1'234'567, where rounding would
// give 1'234'568.
const Readable kReadable[] = {
    // ISO 8601
    {"2026-12-22T21:54:06Z", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-22T23:54:06.123+02:00", {2026, 12, 22, 21, 54, 6, 1'230'000}},
    {"2026-12-22t21:54:06z", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-22 21:54:06Z", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-22T21:54:06,5Z", {2026, 12, 22, 21, 54, 6, 5'000'000}},
    {"2026-12-22T21:54:06.0000001Z", {2026, 12, 22, 21, 54, 6, 1}},
    {"2026-12-22T21:54:06.123456789Z", {2026, 12, 22, 21, 54, 6, 1'234'567}},
    {"2026-12-22T23:54:06+0200", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-22T23:54:06+02", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-22T16:24:06-05:30", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-22T21:54:06-00:00", {2026, 12, 22, 21, 54, 6, 0}},
    {"2026-12-23T11:54:06+14:00", {2026, 12, 22, 21, 54, 6, 0}},
    // offsets that move the date
    {"2026-12-23T01:00:00+02:00", {2026, 12, 22, 23, 0, 0, 0}},
    {"2027-01-01T00:30:00+01:00", {2026, 12, 31, 23, 30, 0, 0}},
    {"2026-12-31T20:00:00-05:00", {2027, 1, 1, 1, 0, 0, 0}},
    {"2024-03-01T00:30:00+01:00", {2024, 2, 29, 23, 30, 0, 0}},
    {"2023-02-28T23:30:00-01:00", {2023, 3, 1, 0, 30, 0, 0}},
    // leap days and the ends of the range
    {"2024-02-29T12:00:00Z", {2024, 2, 29, 12, 0, 0, 0}},
    {"2000-02-29T00:00:00Z", {2000, 2, 29, 0, 0, 0, 0}},
    {"0001-01-01T00:00:00Z", {1, 1, 1, 0, 0, 0, 0}},
    {"9999-12-31T23:59:59.9999999Z", {9999, 12, 31, 23, 59, 59, 9'999'999}},
    // white space and a byte-order mark around the answer
    {"  2026-12-22T21:54:06Z\r\n", {2026, 12, 22, 21, 54, 6, 0}},
    {"\xEF\xBB\xBF"
     "2026-12-22T21:54:06Z\n",
     {2026, 12, 22, 21, 54, 6, 0}},
    // HTTP date
    {"Tue, 22 Dec 2026 21:54:06 GMT", {2026, 12, 22, 21, 54, 6, 0}},
    {"Tue, 22 Dec 2026 21:54:06 UTC", {2026, 12, 22, 21, 54, 6, 0}},
    {"Thu, 29 Feb 2024 00:00:00 GMT\r\n", {2024, 2, 29, 0, 0, 0, 0}},
    {"Sat, 1 Jan 2000 00:00:00 GMT", {2000, 1, 1, 0, 0, 0, 0}},
    {"Fri, 31 Dec 9999 23:59:59 GMT", {9999, 12, 31, 23, 59, 59, 0}},
};

TEST(TimeText, ReadsEveryAcceptedFormInUtc) {
  for (const Readable& r : kReadable) {
    SCOPED_TRACE(r.text);
    const ParsedTime parsed = ParseTimeText(r.text);
    // ASSERT leaves the whole test at the first refused row, since the time of a failed parse is
    // not worth comparing.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_EQ(parsed.time.ToCivil(), r.utc);
  }
}

struct Unreadable {
  // A std::string because one row carries a NUL inside: 20 characters of valid time plus the NUL
  // make the 21 given there. A plain C string would end before it and look valid.
  std::string text;
  const char* reason;  // part of the error text
};

// Some rows are well formed and fail only on their value. 1900 is no leap year, being divisible by
// 100 but not by 400, and a leap second (:60) is refused. 0001-01-01T00:30 at +01:00 would fall in
// the year 0, and 9999-12-31T23:30 at -01:00 in the year 10000. The row of blanks one over the
// limit expects "too long" rather than "empty time answer", so the length has to be judged before
// white space is stripped.
const Unreadable kUnreadable[] = {
    {"", "empty time answer"},
    {" \r\n\t", "empty time answer"},
    {"hello", "not a date and time"},
    {"<html>tea time</html>", "not a date and time"},
    {"1766440446", "expected '-' after the year"},
    {"26-12-22T21:54:06Z", "expected a four-digit year"},
    {"+2026-12-22T21:54:06Z", "not a date and time"},
    // no offset: local time of an unknown place
    {"2026-12-22T21:54:06", "missing UTC offset"},
    {"2026-12-22T21:54:06.5", "missing UTC offset"},
    {"2026-12-22", "missing time of day"},
    {"2026-12-22X21:54:06Z", "expected 'T' between date and time"},
    {"2026-12-22T21:54Z", "expected ':' after the minutes"},
    {"2026-12-22T21:54:6Z", "expected two-digit seconds"},
    {"2026-12-22T21:54:06 Z", "expected 'Z' or a UTC offset"},
    // fields out of range
    {"0000-01-01T00:00:00Z", "year out of range"},
    {"2026-00-10T00:00:00Z", "month out of range"},
    {"2026-13-01T00:00:00Z", "month out of range"},
    {"2026-01-00T00:00:00Z", "day out of range"},
    {"2026-02-29T00:00:00Z", "day out of range"},
    {"1900-02-29T00:00:00Z", "day out of range"},
    {"2026-04-31T00:00:00Z", "day out of range"},
    {"2026-12-22T24:00:00Z", "hour out of range"},
    {"2026-12-22T23:60:00Z", "minute out of range"},
    {"2026-12-22T23:59:60Z", "second out of range"},
    {"0001-01-01T00:30:00+01:00", "out of range once in UTC"},
    {"9999-12-31T23:30:00-01:00", "out of range once in UTC"},
    // offsets and fractions
    {"2026-12-22T21:54:06+25:00", "UTC offset out of range"},
    {"2026-12-22T21:54:06+02:60", "UTC offset out of range"},
    {"2026-12-22T21:54:06+2", "expected a two-digit offset hour"},
    {"2026-12-22T21:54:06+02:", "expected two-digit offset minutes"},
    {"2026-12-22T21:54:06.Z", "expected digits after the decimal mark"},
    {"2026-12-22T21:54:06.1234567890Z", "too many fraction digits"},
    // trailing junk
    {"2026-12-22T21:54:06Zjunk", "unexpected text after the time"},
    {"2026-12-22T21:54:06Z 2026-12-22T21:54:06Z", "unexpected text after the time"},
    {"2026-12-22T21:54:06+02:00:00", "unexpected text after the time"},
    {std::string("2026-12-22T21:54:06Z\0", 21), "unexpected text after the time"},
    // HTTP date
    {"Wed, 22 Dec 2026 21:54:06 GMT", "weekday does not match the date"},
    {"Tue, 22 Dez 2026 21:54:06 GMT", "unknown month name"},
    {"Tue, 22 Dec 2026 21:54:06 CET", "expected the zone GMT"},
    {"Tue, 22 Dec 2026 21:54:06 GMT+1", "unexpected text after the time"},
    {"Tue 22 Dec 2026 21:54:06 GMT", "expected ',' after the weekday"},
    {"Tuesday, 22-Dec-26 21:54:06 GMT", "expected ',' after the weekday"},
    {"Tue Dec 22 21:54:06 2026", "expected ',' after the weekday"},
    {"Tue, 31 Nov 2026 21:54:06 GMT", "day out of range"},
    {"Tue, 22 Dec 26 21:54:06 GMT", "expected a four-digit year"},
    {"Tue, Dec 2026 21:54:06 GMT", "expected a day of the month"},
    {"Tue, 22 Dec 2026 25:54:06 GMT", "hour out of range"},
    // too much to read
    {std::string(kMaxTimeTextLength + 1, ' '), "too long"},
    {std::string(1 << 20, '9'), "too long"},
};

TEST(TimeText, RefusesAnythingElseWithAReason) {
  for (const Unreadable& u : kUnreadable) {
    // Cut to 60 characters because the longest row is 1'048'576 digits, which would flood a
    // failure message.
    SCOPED_TRACE(u.text.substr(0, 60));
    const ParsedTime parsed = ParseTimeText(u.text);
    EXPECT_FALSE(parsed.ok);
    // A caller that overlooks ok still gets a fixed, recognisable time and never a half-read one.
    EXPECT_EQ(parsed.time, UtcTime::Min());
    EXPECT_NE(parsed.error.find(u.reason), std::string::npos) << parsed.error;
  }
}

// The error text repeats the answer, which may hold any bytes at any length. Here it has 93
// characters, two of them unprintable.
TEST(TimeText, QuotesTheAnswerShortAndPrintable) {
  const ParsedTime parsed =
      ParseTimeText(std::string("bad\x01\xff answer ") + std::string(80, 'x'));
  ASSERT_FALSE(parsed.ok);
  // The bytes 01 and FF each come back as one question mark; the rest is quoted as it stands.
  EXPECT_NE(parsed.error.find("\"bad?? answer xxx"), std::string::npos) << parsed.error;
  // The dots before the closing quote show that the answer was shortened.
  EXPECT_NE(parsed.error.find("...\""), std::string::npos) << parsed.error;
  EXPECT_LT(parsed.error.size(), 120u);
}

TEST(TimeText, LengthLimitCountsTheWholeAnswer) {
  const std::string time = "2026-12-22T21:54:06Z";
  // Padded with blanks to exactly the limit. They count towards it although they carry no meaning,
  // so a single blank more is refused below.
  const std::string atLimit = time + std::string(kMaxTimeTextLength - time.size(), ' ');
  EXPECT_TRUE(ParseTimeText(atLimit).ok);
  EXPECT_FALSE(ParseTimeText(atLimit + " ").ok);
}

TEST(TimeText, RefusesEveryTruncationOfAnAnswer) {
  for (const std::string full :
       {"2026-12-22T23:54:06.123+02:00", "Tue, 22 Dec 2026 21:54:06 GMT"}) {
    // Runs from the empty text up to one character short of the whole, so the complete answer
    // itself is left out.
    for (std::size_t n = 0; n < full.size(); ++n) {
      const std::string cut = full.substr(0, n);
      // "+02" is a complete offset on its own.
      if (cut == "2026-12-22T23:54:06.123+02") continue;
      EXPECT_FALSE(ParseTimeText(cut).ok) << cut;
    }
  }
}

TEST(TimeText, SurvivesCorruptedAnswers) {
  // Random byte changes to valid answers: each is either refused with a reason or read as a
  // time that formats back to a valid instant; nothing else may happen.
  std::mt19937 random(20261222);
  for (const Readable& r : kReadable) {
    // The generator has a fixed seed and its output is defined by the C++ standard, so a failing
    // text turns up again on the next run.
    for (int round = 0; round < 200; ++round) {
      std::string text = r.text;
      // One to three changes. The same position can be drawn twice, or a byte replaced by itself,
      // so a text may even stay valid, which is why both outcomes are accepted below.
      const int changes = 1 + static_cast<int>(random() % 3);
      // The check for an empty text guards the remainder below, which would otherwise divide by
      // zero.
      for (int i = 0; i < changes && !text.empty(); ++i) {
        text[random() % text.size()] = static_cast<char>(random() % 256);
      }
      const ParsedTime parsed = ParseTimeText(text);
      if (parsed.ok) {
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_LE(parsed.time, UtcTime::Max());
      } else {
        EXPECT_FALSE(parsed.error.empty());
        EXPECT_EQ(parsed.time, UtcTime::Min());
      }
    }
  }
}

// The range is half open: the first instant of 2020 belongs to it, the first instant of 2200 does
// not. One tick to either side of each limit shows where the edge lies.
TEST(TimeTextTest, PlausibleServerTimesRunFrom2020To2200) {
  EXPECT_EQ(kEarliestServerTime, UtcTime::FromCivil({2020, 1, 1}));
  EXPECT_EQ(kLatestServerTime, UtcTime::FromCivil({2200, 1, 1}));
  EXPECT_FALSE(IsPlausibleServerTime(UtcTime{kEarliestServerTime.ticks - 1}));
  EXPECT_TRUE(IsPlausibleServerTime(kEarliestServerTime));
  EXPECT_TRUE(IsPlausibleServerTime(UtcTime{kLatestServerTime.ticks - 1}));
  EXPECT_FALSE(IsPlausibleServerTime(kLatestServerTime));
  // The time that comes with a refused text is itself implausible, so it fails this check too.
  EXPECT_FALSE(IsPlausibleServerTime(UtcTime::Min()));
}

}  // namespace
}  // namespace vx
