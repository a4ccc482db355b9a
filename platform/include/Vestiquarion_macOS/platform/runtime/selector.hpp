#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string_view>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// An interned selector name: equal names give the same SEL, so selectors compare as pointers.
class objc_selector;
using SEL = const objc_selector*;

// The selector of that name, registering it on first use. Thread-safe.
// Example: assert(sel_registerName("quoted") == sel_registerName("quoted"));
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT SEL sel_registerName(std::string_view name);

// The selector's name; it lives as long as the process.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string_view sel_getName(SEL selector) noexcept;

}  // namespace Vestiquarion_macOS::platform
