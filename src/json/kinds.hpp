#pragma once

#include <typeinfo>

#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::internal {

using platform::objectAs;

// Whether every key of the dictionary is text, which makes it a dictionary for JSON (worked out once
// per dictionary).
[[nodiscard]] inline bool hasOnlyTextKeys(const platform::NSDictionary& dictionary) noexcept {
  return dictionary.hasOnlyTextKeys();
}

}  // namespace Vestiquarion_macOS::internal
