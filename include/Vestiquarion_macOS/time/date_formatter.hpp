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
// Readable range: dates whose year in the current time zone is 1 to 9999 (0001-01-01 00:00:00.000
// to 9999-12-31 23:59:59.999 local time). Within it every text formatted reads back to the same
// instant, to the pattern's precision; outside it both directions give nothing.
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

  // The date as text under the pattern. Absent for a nil date and for one outside the readable
  // range (which holds every finite date of years 1 to 9999).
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

  // The date the text denotes under the pattern, or nil. Only the text that formatted writes is
  // read: four-digit years, two-digit fields where the pattern has two letters (f4 writes "5" and
  // reads no "05"), three fraction digits, ASCII digits, no blanks or signs the pattern has not, and
  // every field valid; so " 2017-05-09", "17-05-09", "2023-02-30" and "2017-05-09xyz" give nil from
  // f1. f2 reads any zone offset in its form ("Z", "+08:00", "-05:30"), not only the current one.
  // What the pattern leaves out comes from 1970-01-01 00:00:00.000 in the current zone: f5 gives
  // that day's time. A date outside the readable range gives nil.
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
