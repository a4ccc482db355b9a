#pragma once

#include <typeinfo>

#include "platform/foundation/dictionary.hpp"
#include "platform/foundation/object.hpp"
#include "platform/foundation/string.hpp"

namespace Vestiquarion_macOS::internal {

using platform::objectAs;

// Whether every key of the dictionary is text, which makes it a dictionary for JSON.
[[nodiscard]] inline bool hasOnlyTextKeys(const platform::NSDictionary& dictionary) noexcept {
  for (const auto& entry : dictionary.entries()) {
    if (objectAs<platform::NSString>(entry.first.get()) == nullptr) return false;
  }
  return true;
}

}  // namespace Vestiquarion_macOS::internal
