/*
 * Turns the text a time server sent into a UtcTime, or into a sentence saying why it could not be
 * read. ParseTimeText limits the length, trims, and picks one of two grammars by the first
 * character. The chosen parser moves a Cursor once through the text, fills a CivilTime and passes
 * it to ToUtc, which checks the fields and takes off the offset. Problems travel upward as an
 * optional Failure: an empty optional means success, so `if (auto f = ...) return f;` stops at the
 * first problem.
 */
#include "platform/time/TimeText.h"

#include <array>
#include <optional>

namespace vx {
namespace {

// The reason is a fragment without context; ParseTimeText puts the quoted answer in front of it.
struct Failure {
  std::string reason;
};

// A forward-only reader over the answer; every step either consumes what it expects or
// reports why not.
class Cursor {
 public:
  // Holds a view, not a copy: the text must outlive the cursor.
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  // The '\0' at the end is not a digit, so the digit readers stop there without a bounds check of
  // their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Accept(char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  std::optional<Failure> Expect(char c, std::string_view what) {
    if (Accept(c)) return std::nullopt;
    return Failure{"expected " + std::string(what)};
  }
  // Exactly `count` digits.
  std::optional<Failure> Digits(int count, int& value, std::string_view what) {
    // A failure leaves the digits read so far consumed and a partial number in `value`, so callers
    // must give up rather than try another form.
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!IsDigit(Peek())) return Failure{"expected " + std::string(what)};
      value = value * 10 + (text_[pos_++] - '0');
    }
    return std::nullopt;
  }
  // Up to `most` digits; returns how many were read.
  int DigitRun(int most, int& value) {
    // There is no overflow check, so `most` may be nine at the highest: 999,999,999 fits a 32-bit
    // int, ten digits may not.
    value = 0;
    int n = 0;
    while (n < most && IsDigit(Peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      ++n;
    }
    return n;
  }
  // Near the end this returns fewer than `n` characters instead of failing. Callers compare the
  // result with three-letter names, which a shorter piece cannot equal.
  std::string_view Take(std::size_t n) {
    std::string_view part = text_.substr(pos_, n);
    pos_ += part.size();
    return part;
  }
  bool IsDigitNext() const { return IsDigit(Peek()); }

 private:
  // A plain range test: std::isdigit is undefined for negative char values, which bytes above 0x7f
  // can be.
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The result points into the caller's buffer and may be empty.
std::string_view Trim(std::string_view text) {
  // Has to come before the white space, since the mark counts only as the very first bytes.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The answer as it may appear inside an error text: short, printable.
std::string Excerpt(std::string_view text) {
  // Counted in bytes: a 41-byte answer shows 40 and "...", and a two-byte UTF-8 character becomes
  // two question marks.
  constexpr std::size_t kShown = 40;
  std::string out;
  for (char c : text.substr(0, kShown)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > kShown) out += "...";
  return out;
}

// Repeats limits that FromCivil also has, in order to name the field at fault. Hour, minute and
// second need no lower limit because they were read from bare digits. A leap second, written as
// :60, is refused.
std::optional<Failure> CheckFields(const CivilTime& c) {
  if (c.year < 1) return Failure{"year out of range"};
  // Must precede the day check: DaysInMonth gives 0 for a bad month, which would blame the day
  // instead.
  if (c.month < 1 || c.month > 12) return Failure{"month out of range"};
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return Failure{"day out of range"};
  if (c.hour > 23) return Failure{"hour out of range"};
  if (c.minute > 59) return Failure{"minute out of range"};
  if (c.second > 59) return Failure{"second out of range"};
  return std::nullopt;
}

// Local civil time minus its offset, kept inside the representable range.
std::optional<Failure> ToUtc(const CivilTime& local, int offsetMinutes, UtcTime& out) {
  if (auto failure = CheckFields(local)) return failure;
  const std::optional<UtcTime> localTime = UtcTime::FromCivil(local);
  if (!localTime) return Failure{"date out of range"};
  // 23:54:06 at +02:00 has an offset of 120 minutes, so 72,000,000,000 ticks come off and leave
  // 21:54:06. The int64_t factor comes first to keep the product out of 32-bit arithmetic.
  const std::int64_t utc =
      localTime->ticks - std::int64_t{offsetMinutes} * 60 * UtcTime::kTicksPerSecond;
  // A valid local time can still leave the range here: 0001-01-01T00:00:00+01:00 falls an hour
  // before tick 0.
  if (utc < 0 || utc > UtcTime::kMaxTicks) return Failure{"time out of range once in UTC"};
  out = UtcTime{utc};
  return std::nullopt;
}

// 2026-12-22T23:54:06.123+02:00 (also 't', 'z', a space for 'T', ',' for '.', and offsets
// written +02, +0200 or +02:00).
std::optional<Failure> ParseIso8601(Cursor& in, UtcTime& out) {
  CivilTime c;
  if (auto f = in.Digits(4, c.year, "a four-digit year")) return f;
  if (auto f = in.Expect('-', "'-' after the year")) return f;
  if (auto f = in.Digits(2, c.month, "a two-digit month")) return f;
  if (auto f = in.Expect('-', "'-' after the month")) return f;
  if (auto f = in.Digits(2, c.day, "a two-digit day")) return f;
  if (!in.Accept('T') && !in.Accept('t') && !in.Accept(' ')) {
    return Failure{in.AtEnd() ? "missing time of day" : "expected 'T' between date and time"};
  }
  if (auto f = in.Digits(2, c.hour, "a two-digit hour")) return f;
  if (auto f = in.Expect(':', "':' after the hour")) return f;
  if (auto f = in.Digits(2, c.minute, "two-digit minutes")) return f;
  if (auto f = in.Expect(':', "':' after the minutes")) return f;
  if (auto f = in.Digits(2, c.second, "two-digit seconds")) return f;
  if (in.Accept('.') || in.Accept(',')) {
    constexpr int kMostDigits = 9;
    int fraction = 0;
    const int digits = in.DigitRun(kMostDigits, fraction);
    if (digits == 0) return Failure{"expected digits after the decimal mark"};
    // A tenth digit is refused here, not silently dropped.
    if (in.IsDigitNext()) return Failure{"too many fraction digits"};
    // Ticks are 10^-7 s: scale the digits read to seven places, dropping what lies below.
    for (int i = digits; i < 7; ++i) fraction *= 10;
    // ".123" was scaled up to 1,230,000; ".123456789" is divided twice to 1,234,567. Cutting
    // instead of rounding keeps the result below a full second.
    for (int i = 7; i < digits; ++i) fraction /= 10;
    c.subTicks = fraction;
  }
  int offsetMinutes = 0;
  if (in.Accept('Z') || in.Accept('z')) {
    offsetMinutes = 0;
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    const int sign = in.Take(1) == "-" ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    if (auto f = in.Digits(2, hours, "a two-digit offset hour")) return f;
    const bool colon = in.Accept(':');
    // A colon makes the minutes compulsory; without one they are read only if a digit follows. So
    // "+02" gives 120, "+0530" gives 330, and "+02:" fails.
    if (colon || in.IsDigitNext()) {
      if (auto f = in.Digits(2, minutes, "two-digit offset minutes")) return f;
    }
    if (hours > 23 || minutes > 59) return Failure{"UTC offset out of range"};
    // The sign covers hours and minutes together: -03:30 is -210, not -150.
    offsetMinutes = sign * (hours * 60 + minutes);
  } else {
    return Failure{in.AtEnd() ? "missing UTC offset" : "expected 'Z' or a UTC offset"};
  }
  if (!in.AtEnd()) return Failure{"unexpected text after the time"};
  return ToUtc(c, offsetMinutes, out);
}

// Tue, 22 Dec 2026 21:54:06 GMT (a one-digit day and "UTC" for "GMT" are taken too).
std::optional<Failure> ParseHttpDate(Cursor& in, UtcTime& out) {
  // Sunday comes first so that an index here equals what UtcTime::DayOfWeek returns; the last
  // check compares the two.
  static constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                            "Thu", "Fri", "Sat"};
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string_view dayName = in.Take(3);
  int weekday = -1;
  for (int i = 0; i < 7; ++i) {
    if (kDays[static_cast<std::size_t>(i)] == dayName) weekday = i;
  }
  // Every answer that does not start with a digit reaches this parser, so this is also the refusal
  // for an HTML page or other stray text.
  if (weekday < 0) return Failure{"not a date and time"};
  if (auto f = in.Expect(',', "',' after the weekday")) return f;
  if (auto f = in.Expect(' ', "' ' after the weekday")) return f;
  CivilTime c;
  // Takes "6 Dec" as well as "06 Dec"; a third digit would fail at the space expected next.
  if (in.DigitRun(2, c.day) == 0) return Failure{"expected a day of the month"};
  if (auto f = in.Expect(' ', "' ' after the day")) return f;
  const std::string_view monthName = in.Take(3);
  c.month = 0;
  for (int i = 0; i < 12; ++i) {
    if (kMonths[static_cast<std::size_t>(i)] == monthName) c.month = i + 1;
  }
  if (c.month == 0) return Failure{"unknown month name"};
  if (auto f = in.Expect(' ', "' ' after the month")) return f;
  if (auto f = in.Digits(4, c.year, "a four-digit year")) return f;
  if (auto f = in.Expect(' ', "' ' after the year")) return f;
  if (auto f = in.Digits(2, c.hour, "a two-digit hour")) return f;
  if (auto f = in.Expect(':', "':' after the hour")) return f;
  if (auto f = in.Digits(2, c.minute, "two-digit minutes")) return f;
  if (auto f = in.Expect(':', "':' after the minutes")) return f;
  if (auto f = in.Digits(2, c.second, "two-digit seconds")) return f;
  if (auto f = in.Expect(' ', "' ' before the zone")) return f;
  const std::string_view zone = in.Take(3);
  if (zone != "GMT" && zone != "UTC") return Failure{"expected the zone GMT"};
  if (!in.AtEnd()) return Failure{"unexpected text after the time"};
  // Writes `out` before the weekday is compared, so `out` may be set even when this function
  // fails.
  if (auto f = ToUtc(c, 0, out)) return f;
  // A weekday that disagrees with the date means the answer is not what it claims to be.
  if (out.DayOfWeek() != weekday) return Failure{"weekday does not match the date"};
  return std::nullopt;
}

}  // namespace

ParsedTime ParseTimeText(std::string_view raw) {
  ParsedTime result;
  // Measured before trimming, so padding counts towards the limit.
  if (raw.size() > kMaxTimeTextLength) {
    result.error = "time answer too long (" + std::to_string(raw.size()) + " bytes)";
    return result;
  }
  const std::string_view text = Trim(raw);
  // Also guards the front() call below, which needs at least one character.
  if (text.empty()) {
    result.error = "empty time answer";
    return result;
  }
  Cursor in(text);
  UtcTime time;
  const char first = text.front();
  const std::optional<Failure> failure =
      (first >= '0' && first <= '9') ? ParseIso8601(in, time) : ParseHttpDate(in, time);
  // The parsed time is copied into the result only past this point, which keeps result.time at
  // Min() on failure.
  if (failure) {
    result.error = "unreadable time answer \"" + Excerpt(text) + "\": " + failure->reason;
    return result;
  }
  result.ok = true;
  result.time = time;
  return result;
}

}  // namespace vx
