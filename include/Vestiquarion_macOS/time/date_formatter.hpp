#pragma once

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
#include "platform/foundation/box.hpp"
#include "platform/foundation/date.hpp"

namespace Vestiquarion_macOS {

// One fixed date pattern in the syntax of Unicode Technical Standard #35. Each call hands the
// pattern to a platform date formatter made for that call alone, so the locale (with its calendar)
// and the time zone current at that moment apply (see platform::setCurrentLocale and
// platform::setCurrentTimeZone). Values come only from the shared instances below and are cheap to
// copy. Every pattern writes the calendar year ("yyyy"), so dates around New Year keep their year.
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

  // The date as text under the pattern. Absent for a nil date, and for a date that no calendar
  // holds (not finite, or beyond about 5.8 million years from 1970).
  // Example (UTC, en_US):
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

  // The date the text denotes under the pattern, or nil. Parsing is strict: the whole text must be
  // read and every field must be valid, so "2023-02-30" and "2017-05-09xyz" give nil from f1. What
  // the pattern leaves out comes from 1970-01-01 00:00:00.000 in the current zone: f5 gives that
  // day's time. Ill-formed UTF-8 is read with U+FFFD in place of each bad sequence.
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
