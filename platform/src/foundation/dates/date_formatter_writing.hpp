#pragma once

// Turning an instant into text with a compiled ICU formatter, with what ICU alone does not
// guarantee: the machine style's range, and a text that lacks no field when memory runs short.

#include <optional>
#include <string>

#include "foundation/dates/date_formatter_cache.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The text for the instant (milliseconds since 1970, finite), or nothing when the machine style
// puts it out of range or ICU fails. Throws std::bad_alloc when ICU ran out of memory, also when it
// silently left a field out.
[[nodiscard]] std::optional<std::string> writtenDate(const DateFormatterSettings& settings,
                                                     const CompiledDateFormat& compiled, DateStyle style,
                                                     double milliseconds);

}  // namespace Vestiquarion_macOS::platform::internal
