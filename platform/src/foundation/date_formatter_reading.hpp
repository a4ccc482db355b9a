#pragma once

// Turning text into an instant and an instant into text with a compiled formatter, with what ICU
// alone does not guarantee: refusals of text it would read wrongly or slowly, and the machine
// style's range and strict reading.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/date_formatter_cache.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The first and the last instant, in milliseconds since 1970 in local time, that the machine style
// writes and reads: years 1 to 9999.
inline constexpr double kFirstMachineMillisecond = -62135596800000.0;
inline constexpr double kPastLastMachineMillisecond = 253402300800000.0;

// The text for the instant (milliseconds since 1970, finite), or nothing when the machine style
// puts it out of range or ICU fails.
[[nodiscard]] std::optional<std::string> writtenDate(const DateFormatterSettings& settings,
                                                     const CompiledDateFormat& compiled, DateStyle style,
                                                     double milliseconds);

// The instant the whole text denotes, in milliseconds since 1970, or nothing. `pattern` is the one
// `compiled` was made from.
[[nodiscard]] std::optional<double> readDate(const DateFormatterSettings& settings, const CompiledDateFormat& compiled,
                                             std::string_view pattern, DateStyle style, std::string_view text);

}  // namespace Vestiquarion_macOS::platform::internal
