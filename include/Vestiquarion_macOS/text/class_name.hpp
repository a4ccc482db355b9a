#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The bare name of a class: its printed name without the qualifiers (module, namespaces, enclosing
// types) that precede it, each followed by ".". Only full stops outside template arguments and
// parentheses separate qualifiers, so "App.Box<App.Item>" gives "Box<App.Item>". A name without a
// full stop comes back whole.
//
// When memory runs out, these throw std::bad_alloc, as the standard library's functions that
// return text do; nothing else escapes them.

#include <string>
#include <typeinfo>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS {

// The bare name of a runtime class, from the name the runtime prints for it; a null class is
// printed "nil". Every runtime class also answers the class method `klassName` by selector.
// Example: assert(klassName(platform::NSObject::classObject()) == "NSObject");
[[nodiscard]] VESTIQUARION_EXPORT std::string klassName(platform::Class cls);

// The bare name of a C++ type, printed with its qualifiers joined by "." (platform::typeName).
// Example: assert(klassName(typeid(Vestiquarion_macOS::Err)) == "Err");
[[nodiscard]] VESTIQUARION_EXPORT std::string klassName(const std::type_info& type);

// The same for the type T, known at compile time.
// Example: assert(klassName<platform::NSString>() == "NSString");
template <class T>
[[nodiscard]] std::string klassName() {
  return klassName(typeid(T));
}

}  // namespace Vestiquarion_macOS
