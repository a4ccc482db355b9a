#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>
#include <typeinfo>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// A C++ type's name as the platform prints it: the demangled name with its qualifiers joined by
// "." instead of "::", e.g. "Vestiquarion_macOS.KXStyle".
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string printedTypeName(const std::type_info& type);

// The printed name of T.
template <class T>
[[nodiscard]] std::string typeName() {
  return printedTypeName(typeid(T));
}

}  // namespace Vestiquarion_macOS::platform
