#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <climits>
#include <cstdint>
#include <string>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// The widest padding paddingWith makes, either sign: printf's widths are an int, so INT_MAX.
inline constexpr std::int64_t kPaddingWidthLimit = INT_MAX;

// n in decimal, formatted as printf's "%0<width>d" would but over the whole 64-bit range: padded
// on the left with zeros to at least `width` characters, the minus sign counting toward the width;
// never cut when longer. A width of 0 adds nothing; a negative width left-aligns the number and pads
// it on the right with blanks to |width| (the minus flag overrides the zero flag).
// Every width printf takes is honoured, up to ±kPaddingWidthLimit (2^31 - 1): the text then needs
// |width| bytes of memory. A width beyond that is one printf refuses; it adds no padding, so the
// number comes back alone, as with width 0.
// Example: assert(paddingWith(7, 3) == "007" && paddingWith(-5, 4) == "-005" && paddingWith(5, -3) == "5  ");
//          assert(paddingWith(7, 2000000).size() == 2000000);
// Throws std::bad_alloc when memory runs out, as the standard library's functions that return text do.
[[nodiscard]] VESTIQUARION_EXPORT std::string paddingWith(std::int64_t n, std::int64_t width);

}  // namespace Vestiquarion_macOS
