#pragma once

// What the library publishes to the object runtime: every member it adds to a platform class goes
// into that class's category of this name.

#include "platform/runtime/records.hpp"

namespace Vestiquarion_macOS::published {

inline constexpr const char kCategoryName[] = "Vestiquarion_macOS";

}  // namespace Vestiquarion_macOS::published
