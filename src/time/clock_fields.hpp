#pragma once

// The split of a duration into the fields of its clock text, shared by the clock text operations.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Vestiquarion_macOS::internal {

// What a duration without clock text shows.
inline constexpr std::string_view kNoClockText = "--:--";

struct ClockFields {
  bool negative;
  std::uint64_t minutes;
  std::uint64_t seconds;  // 0 to 59
};

// The seconds rounded half away from zero and split into the sign and the minutes and seconds of the
// magnitude; absent when the rounded value is not finite or lies outside -2^63 … 2^63 - 1024.
[[nodiscard]] inline std::optional<ClockFields> clockFields(double seconds) noexcept {
  std::int64_t whole;
  if (std::fabs(seconds) < 0x1p52) {
    // Rounded here rather than by a call to round(): below 2^52 the truncated value and the fraction
    // left over are exact, and the fraction says which way a half goes.
    whole = static_cast<std::int64_t>(seconds);
    const double fraction = seconds - static_cast<double>(whole);
    whole += static_cast<std::int64_t>(fraction >= 0.5) - static_cast<std::int64_t>(fraction <= -0.5);
  } else {
    // From 2^52 on every double is whole; NaN fails the range test.
    if (!(seconds >= -0x1p63 && seconds < 0x1p63)) return std::nullopt;
    whole = static_cast<std::int64_t>(seconds);
  }
  // In unsigned arithmetic the magnitude of -2^63 is representable.
  const std::uint64_t magnitude = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  return ClockFields{whole < 0, magnitude / 60, magnitude % 60};
}

}  // namespace Vestiquarion_macOS::internal
