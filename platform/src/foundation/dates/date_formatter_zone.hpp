#pragma once

// Offsets of a formatter's time zone, taken from a copy of the zone that the calling thread keeps.

#include <unicode/timezone.h>

#include <cstdint>
#include <optional>

#include "foundation/dates/date_formatter_settings.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The offset from UTC, in milliseconds, of the settings' zone at the instant (milliseconds since
// 1970, UTC), as ICU's calendar takes it to write the instant; nothing when ICU fails or memory runs out.
[[nodiscard]] std::optional<std::int32_t> zoneOffsetAt(const DateFormatterSettings& settings, double utc) noexcept;

// The instant a wall-clock time of the settings' zone names (milliseconds since 1970 as if that
// wall clock were UTC), resolved as ICU's calendar resolves it: a repeated time is taken at its
// later occurrence and a time that a clock change skips with the offset from before the change.
struct ResolvedWallTime {
  double utc;
  bool skipped;  // the wall clock never shows this time, which a strict calendar refuses
};
[[nodiscard]] std::optional<ResolvedWallTime> resolveWallTime(const DateFormatterSettings& settings,
                                                              double wall) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
