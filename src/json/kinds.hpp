#pragma once

#include <typeinfo>

#include "platform/foundation/dictionary.hpp"
#include "platform/foundation/object.hpp"
#include "platform/foundation/string.hpp"

namespace Vestiquarion_macOS::internal {

// The object as a T (of the class itself or a subclass), or null. Objects of the class itself are
// recognised by their type alone, which costs far less than a dynamic_cast.
template <class T>
[[nodiscard]] T* objectAs(platform::NSObject* object) noexcept {
  if (object == nullptr) return nullptr;
  if (&typeid(*object) == &typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}

// Whether every key of the dictionary is text, which makes it a dictionary for JSON.
[[nodiscard]] inline bool hasOnlyTextKeys(const platform::NSDictionary& dictionary) noexcept {
  for (const auto& entry : dictionary.entries()) {
    if (objectAs<platform::NSString>(entry.first.get()) == nullptr) return false;
  }
  return true;
}

}  // namespace Vestiquarion_macOS::internal
