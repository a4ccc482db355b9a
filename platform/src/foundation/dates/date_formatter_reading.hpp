#pragma once

// Turning text into an instant with a compiled formatter, with what ICU alone does not guarantee:
// refusals of text it would read wrongly or slowly, and the machine style's range and strict
// reading.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/dates/date_formatter_cache.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The first instant, and the one past the last, in milliseconds since 1970 in local time, that the
// machine style writes: years 1 to 144683. Before, the era would be lost; beyond, ICU's strict
// calendar reads no year. Every millisecond of the range is a date of its own, and its text reads back.
inline constexpr double kFirstMachineMillisecond = -62135596800000.0;
inline constexpr double kPastLastMachineMillisecond = 4503618835200000.0;

// Whether the machine style writes the instant (milliseconds since 1970, UTC) in the zone.
[[nodiscard]] bool isInMachineRange(double milliseconds, const icu::TimeZone& zone);

// How reading treats the text ICU reads.
enum class Reading : std::uint8_t {
  asIcu,    // ICU's strict reading is the answer
  exactly,  // only the very text the pattern writes for the date it denotes (in the zone the text names)
};

// The instant the whole text denotes, in milliseconds since 1970, or nothing. `pattern` is the one
// `compiled` was made from. Runs of digits longer than the pattern writes are refused unread, and
// fractions that ICU would misread are cut to their milliseconds.
[[nodiscard]] std::optional<double> readDate(const DateFormatterSettings& settings, const CompiledDateFormat& compiled,
                                             std::string_view pattern, DateStyle style, Reading reading,
                                             std::string_view text);

}  // namespace Vestiquarion_macOS::platform::internal
