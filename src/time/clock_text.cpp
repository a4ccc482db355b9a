#include "Vestiquarion_macOS/time/clock_text.hpp"

#include <charconv>

#include "time/clock_fields.hpp"

namespace Vestiquarion_macOS {

namespace {

// Written straight into one buffer: both fields are non-negative once the sign is out, so "%02d" and
// paddingWith at width 2 both come down to a leading zero before a single digit.
std::string clockText(double seconds) {
  const auto fields = internal::clockFields(seconds);
  if (!fields) return std::string(internal::kNoClockText);
  // A sign, 18 digits of minutes at most, the colon and two digits.
  char text[24];
  char* out = text;
  if (fields->negative) *out++ = '-';
  if (fields->minutes < 10) *out++ = '0';
  out = std::to_chars(out, text + sizeof text, fields->minutes).ptr;
  *out++ = ':';
  *out++ = static_cast<char>('0' + fields->seconds / 10);
  *out++ = static_cast<char>('0' + fields->seconds % 10);
  return std::string(text, out);
}

}  // namespace

std::string secondsToString(double seconds) { return clockText(seconds); }

std::string FormatTime1(double seconds) { return clockText(seconds); }

std::string Time::formatted1(double seconds) { return clockText(seconds); }

}  // namespace Vestiquarion_macOS
