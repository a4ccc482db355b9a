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
  const double rounded = std::round(seconds);
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(rounded);
  // In unsigned arithmetic the magnitude of -2^63 is representable.
  const std::uint64_t magnitude = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  return ClockFields{whole < 0, magnitude / 60, magnitude % 60};
}

}  // namespace Vestiquarion_macOS::internal
