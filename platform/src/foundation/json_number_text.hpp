#pragma once

#include <optional>
#include <string_view>

namespace Vestiquarion_macOS::platform::internal {

// Whether the text is one number of RFC 8259's grammar, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?,
// and nothing else.
[[nodiscard]] bool isNumberText(std::string_view text) noexcept;

// The double nearest to a number of that grammar, whatever its count of digits, rounded as strtod
// rounds (ties to even), independent of the C locale. A number too small for a double reads as a
// zero of its sign; absent for one beyond the range of a double.
// Example: assert(nearestDouble("0.99999999999999999999") == 1.0);
[[nodiscard]] std::optional<double> nearestDouble(std::string_view numberText);

}  // namespace Vestiquarion_macOS::platform::internal
