#pragma once

#include <cstddef>

namespace Vestiquarion_macOS::platform::internal {

// The longest text writeShortestDouble writes ("-2.2250738585072014e-308"), and the room it needs:
// it may write scratch bytes past the end of the text, up to kShortestDoubleRoom bytes from `out`.
inline constexpr std::size_t kLongestShortestDoubleText = 24;
inline constexpr std::size_t kShortestDoubleRoom = 40;

// Writes a finite double at `out` exactly as std::to_chars(out, out + kLongestShortestDoubleText,
// value) writes it: the fewest significant digits that read back as the same double (of several,
// the nearest to it, and the even one of two as near), fixed or scientific notation, whichever is
// shorter ("100", "1e+16", "0.001", "1e-05"). Returns the end of the text.
// Example: char room[kShortestDoubleRoom]; writeShortestDouble(room, 0.3) writes "0.3"
[[nodiscard]] char* writeShortestDouble(char* out, double value) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
