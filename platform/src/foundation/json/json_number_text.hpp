#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "foundation/text/shortest_double.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Whether the text is one number of RFC 8259's grammar, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?,
// and nothing else.
[[nodiscard]] bool isNumberText(std::string_view text) noexcept;

// The double nearest to a number of that grammar, whatever its count of digits, rounded as strtod
// rounds (ties to even), independent of the C locale. A number too small for a double reads as a
// zero of its sign; absent for one beyond the range of a double.
// Example: assert(nearestDouble("0.99999999999999999999") == 1.0);
[[nodiscard]] std::optional<double> nearestDouble(std::string_view numberText);

// The room writeDouble needs: that of writeShortestDouble, which covers its longest text and ".0".
inline constexpr std::size_t kLongestDoubleText = kShortestDoubleRoom;
static_assert(kShortestDoubleRoom >= kLongestShortestDoubleText + 2);

// Writes a finite double at `out`, which has kLongestDoubleText characters of room, in the shortest
// form that reads back as the same double and as a double, not an integer: a whole number gets ".0"
// ("12.0", "-0.0"), while "0.5" and "1e+21" are doubles already. Returns the end of the text.
// Example: writeDouble(room, 12.0) writes "12.0"
[[nodiscard]] char* writeDouble(char* out, double value) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
