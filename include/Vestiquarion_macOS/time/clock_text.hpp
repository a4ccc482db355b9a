#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// A duration in seconds as clock text: minutes, ":", seconds, each field at least two digits. The
// seconds are rounded to the nearest whole number, halves away from zero; the minute field has no
// upper limit and there is no hour field (an hour is "60:00", a day "1440:00"). A negative duration
// is one "-" before the text of its magnitude (-61 gives "-01:01"); one that rounds to zero is
// "00:00". NaN, the infinities and values that round outside the signed 64-bit range give "--:--".
// Example: assert(secondsToString(90.4) == "01:30" && secondsToString(-0.5) == "-00:01");
// Like the two below, throws std::bad_alloc when memory runs out (the standard library's way for
// text) and nothing else.
[[nodiscard]] VESTIQUARION_EXPORT std::string secondsToString(double seconds);

// The same text as secondsToString for every argument (its fields are those paddingWith gives at
// width 2).
// Example: assert(FormatTime1(86400) == "1440:00");
[[nodiscard]] VESTIQUARION_EXPORT std::string FormatTime1(double seconds);

// Groups formatted1; it has no instances.
struct VESTIQUARION_EXPORT Time {
  Time() = delete;

  // FormatTime1(seconds).
  // Example: assert(Time::formatted1(59.5) == "01:00");
  [[nodiscard]] static std::string formatted1(double seconds);
};

}  // namespace Vestiquarion_macOS
