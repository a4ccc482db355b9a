#include "Vestiquarion_macOS/time/clock_text.hpp"

#include "Vestiquarion_macOS/text/padding.hpp"
#include "Vestiquarion_macOS/platform/foundation/format.hpp"
#include "time/clock_fields.hpp"

namespace Vestiquarion_macOS {

std::string secondsToString(double seconds) {
  const auto fields = internal::clockFields(seconds);
  if (!fields) return std::string(internal::kNoClockText);
  const platform::FormatArgument arguments[] = {fields->negative ? "-" : "", fields->minutes, fields->seconds};
  // The format takes exactly these arguments, so there is always a text.
  return platform::formatPrintf("%s%02llu:%02llu", arguments).value();
}

std::string FormatTime1(double seconds) {
  const auto fields = internal::clockFields(seconds);
  if (!fields) return std::string(internal::kNoClockText);
  // The minutes of a magnitude up to 2^63 fit a signed 64-bit field.
  std::string text = fields->negative ? "-" : "";
  text += paddingWith(static_cast<std::int64_t>(fields->minutes), 2);
  text += ':';
  text += paddingWith(static_cast<std::int64_t>(fields->seconds), 2);
  return text;
}

std::string Time::formatted1(double seconds) { return FormatTime1(seconds); }

}  // namespace Vestiquarion_macOS
