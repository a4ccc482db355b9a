#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Foundation's texts of the CoreGraphics geometry types.

#include <string>

#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"
#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// "{x, y}", "{width, height}" and "{{x, y}, {width, height}}", each number written as "%.17g"
// writes it (enough digits to read back exactly, no trailing zeros, "inf" and "nan" as they are),
// whatever the C locale.
// Example: assert(NSStringFromRect(CGRectMake(0, 20, 320.5, 548)) == "{{0, 20}, {320.5, 548}}");
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string NSStringFromPoint(CGPoint point);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string NSStringFromSize(CGSize size);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string NSStringFromRect(CGRect rect);

}  // namespace Vestiquarion_macOS::platform
