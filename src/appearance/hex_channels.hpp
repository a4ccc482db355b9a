#pragma once

// The reading of hexadecimal colour text that the direct initialisers and the published selectors
// share.

#include <cstdint>
#include <optional>
#include <string_view>

#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"

namespace Vestiquarion_macOS::internal {

// The text as a base-16 signed 64-bit integer: optional sign, digits only, no overflow.
[[nodiscard]] std::optional<std::int64_t> hexInteger(std::string_view text) noexcept;

// The four components handed to the colour factory, each channel byte divided by 255.0.
struct Components {
  platform::CGFloat red;
  platform::CGFloat green;
  platform::CGFloat blue;
  platform::CGFloat alpha;
};

// Red, green, blue from bits 16-23, 8-15, 0-7, and the given alpha.
[[nodiscard]] std::optional<Components> rgbComponents(std::string_view text, platform::CGFloat alpha) noexcept;
// Red, green, blue, alpha from bits 24-31, 16-23, 8-15, 0-7.
[[nodiscard]] std::optional<Components> rgbaComponents(std::string_view text) noexcept;

}  // namespace Vestiquarion_macOS::internal
