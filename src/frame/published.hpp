#pragma once

// What the library publishes to the object runtime: every member it adds to a platform class goes
// into that class's category of this name.

#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::internal {

inline constexpr const char kCategoryName[] = "Vestiquarion_macOS";

// Text as it arrives through a published selector: a nil NSString is the empty text.
[[nodiscard]] inline std::string_view textOf(const platform::Ref<platform::NSString>& text) noexcept {
  return text ? text->view() : std::string_view();
}

}  // namespace Vestiquarion_macOS::internal
