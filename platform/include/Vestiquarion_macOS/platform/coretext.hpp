#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The stand-in for the platform's CoreText framework: the attribute names that CoreText reads from
// attributed text. Their values are this platform's own; each differs from every other attribute
// name, AppKit's included.

#include <string_view>

namespace Vestiquarion_macOS::platform {

// The attribute that holds the font of attributed text.
inline constexpr std::string_view kCTFontAttributeName = "NSFont";
// The attribute that holds the colour of attributed text, as CoreText draws it.
inline constexpr std::string_view kCTForegroundColorAttributeName = "CTForegroundColor";

}  // namespace Vestiquarion_macOS::platform
