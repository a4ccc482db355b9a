/*
 * Makes a readable, dotted name for a C++ type by demangling it and rewriting its scope
 * separators.
 */
#include "Vestiquarion_macOS/platform/foundation/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace Vestiquarion_macOS::platform {

std::string printedTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so free must release it, even when a later
  // allocation throws.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  // The mangled name would print as another type's.
  if (status == -1) throw std::bad_alloc();
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string printed;
  printed.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a double colon becomes a dot, so a::b prints as a.b; a lone colon is copied.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      printed += '.';
      ++i;
    } else {
      printed += name[i];
    }
  }
  return printed;
}

}  // namespace Vestiquarion_macOS::platform
