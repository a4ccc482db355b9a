#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <chrono>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <type_traits>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/box.hpp"
#include "Vestiquarion_macOS/platform/foundation/date.hpp"

namespace Vestiquarion_macOS {

// One fixed date pattern in the syntax of Unicode Technical Standard #35, for timestamps that
// programs write and read. Each call hands the pattern to a platform date formatter made for that
// call alone, so the time zone current at that moment applies (see platform::setCurrentTimeZone),
// and so does the current locale, except in two things: the calendar is always the Gregorian one,
// proleptic as in ISO 8601 (no Julian dates before 15 October 1582), and the digits are always
// ASCII. A th_TH locale does not write the Buddhist year 2560, `ja_JP@calendar=japanese` not the era
// year 29, ar_EG not Arabic-Indic digits: all write "2017-05-09", which any program reads as that
// day. Every pattern writes the calendar year ("yyyy"), so dates around New Year keep their year.
//
// Range: dates whose year in the current time zone is 1 to 144683 (0001-01-01 00:00:00.000 to
// 144683-12-31 23:59:59.999 local time), the years ICU's strict calendar reads. Every date in it
// formats, and its text reads back to the same instant, to the pattern's precision.
//
// Reading follows the platform formatter's strict defaults (ICU's SimpleDateFormat with
// setLenient(false), no partial literal match, no other patterns tried): what it reads, these read,
// to the same date, but where its answer would be wrong or its reading fails. Refused although ICU reads them:
//   - a year of fewer than four digits ("17-05-09", "017-05-09": ICU gives AD 17);
//   - a fraction of ten or more digits (ICU overflows: ".9999999999" gives .141, and from 35 digits
//     on it divides by zero);
//   - a number that is not digits alone: an exponent ("2E3-05-09" is 2000-05-09 to ICU), "NaN";
//   - a year 0 or before (the era is lost) and runs of significant digits longer than any date needs
//     (no value is read from them; ICU takes quadratic time).
// Read as ICU's lenient calendar does, where its strict one refuses: a wall time that a clock change
// skips takes the offset from before the change, so a day without a midnight (São Paulo, 2010-10-17)
// reads as its first moment, and every day that f1 writes reads back.
// Values come only from the shared instances below and are cheap to copy.
class VESTIQUARION_EXPORT DateFormatter {
 public:
  // "yyyy-MM-dd", as in "2017-05-09".
  [[nodiscard]] static DateFormatter f1() noexcept;
  // "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", as in "2017-05-09T14:30:15.250Z" (UTC) or
  // "2017-05-09T22:30:15.250+08:00": ISO 8601 with milliseconds and the zone's offset.
  [[nodiscard]] static DateFormatter f2() noexcept;
  // "yyyy-M-d", as in "2017-5-9".
  [[nodiscard]] static DateFormatter f4() noexcept;
  // "HH:mm:ss.SSS", as in "14:30:15.250".
  [[nodiscard]] static DateFormatter f5() noexcept;
  // "yyyy年MM月dd日", as in "2017年05月09日".
  [[nodiscard]] static DateFormatter f6() noexcept;

  // The date as text under the pattern, years above 9999 with all their digits ("10000-01-01").
  // Absent for a nil date and for one outside the range: NaN, the infinities, year 0 and before,
  // years beyond 144683; and when memory runs out.
  // Example (UTC, any locale):
  //   assert(DateFormatter::f1().formatted(NSDate::dateWithTimeIntervalSince1970(1494340215.25)) == "2017-05-09");
  [[nodiscard]] std::optional<std::string> formatted(const platform::Ref<platform::NSDate>& date) const;

  // The same for a time point. For time points of milliseconds or finer the milliseconds shown are
  // exactly the time point's (rounded down), which a date made from seconds in a double need not
  // keep: 1.123 s is no double, and may read back as 1.122999… s.
  // Example (UTC): assert(DateFormatter::f5().formatted(std::chrono::system_clock::time_point(
  //                           std::chrono::milliseconds(1123))) == "00:00:01.123");
  template <class Duration>
  [[nodiscard]] std::optional<std::string> formatted(
      const std::chrono::time_point<std::chrono::system_clock, Duration>& date) const {
    if constexpr (std::is_integral_v<typename Duration::rep> &&
                  std::ratio_less_equal_v<typename Duration::period, std::milli>) {
      const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count();
      // A quarter of a millisecond past the whole one: however the platform rounds the seconds it
      // is given (down or to the nearest millisecond), it lands on this millisecond.
      return formatted(platform::NSDate::dateWithTimeIntervalSince1970((static_cast<double>(milliseconds) + 0.25) / 1000.0));
    } else {
      return formatted(platform::box(date));
    }
  }

  // The date the text denotes under the pattern, or nil: what ICU's strict parse reads, with the
  // refusals above. So blanks before a number (" 2017-05-09"), other digit counts ("2017-5-09", f4
  // "2017-05-09", though a two-letter day, minute or second takes two characters at least), leading
  // zeros, digits of any script, fractions of one to nine digits, a last mark left off (f6
  // "2017年05月09") and f2's zone in any form ICU takes ("Z", "z", "+00:00", "-00:00", "+0800", "+08",
  // "UTC", "GMT+08:00") read; "2023-02-30", "2017-13-01", "25:61:00.000", "2017/05/09" and
  // "2017-05-09xyz" do not. What the pattern leaves out comes from 1970-01-01 00:00:00.000 in the
  // current zone: f5 gives that day's time.
  // Example (UTC): assert(DateFormatter::f1().dateFromString("1970-01-02")->timeIntervalSince1970() == 86400);
  [[nodiscard]] platform::Ref<platform::NSDate> dateFromString(std::string_view text) const;

  // The same as a std::chrono::system_clock::time_point, to the millisecond, which is all a pattern
  // can say; absent where dateFromString gives nil and for a date that the time point cannot hold
  // (its nanoseconds reach from about 1677 to 2262).
  // Example (UTC): assert(DateFormatter::f1().dateFromString<std::chrono::system_clock::time_point>(
  //                           "1970-01-02")->time_since_epoch() == std::chrono::hours(24));
  template <class TimePoint>
    requires std::same_as<TimePoint, std::chrono::system_clock::time_point>
  [[nodiscard]] std::optional<TimePoint> dateFromString(std::string_view text) const {
    const auto date = dateFromString(text);
    if (!date) return std::nullopt;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    const double milliseconds = std::round(date->timeIntervalSince1970() * 1000.0);
    const double latest = std::floor(Milliseconds(TimePoint::duration::max()).count());
    const double earliest = std::ceil(Milliseconds(TimePoint::duration::min()).count());
    if (!(milliseconds >= earliest && milliseconds <= latest)) return std::nullopt;
    return TimePoint(std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds)));
  }

 private:
  constexpr explicit DateFormatter(std::string_view format) noexcept : format_(format) {}

  // Always one of the library's own pattern literals, which live as long as the program.
  std::string_view format_;
};

}  // namespace Vestiquarion_macOS
