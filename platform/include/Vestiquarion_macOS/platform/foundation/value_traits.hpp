#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// What boxing and descriptions need to know of a C++ value's type, and how a value with an
// operator<< becomes text: one definition for the platform and the library alike.

#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::platform {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Types that an output stream can write.
template <class T>
concept Streamable = requires(std::ostream& out, const T& value) { out << value; };

// The value's operator<< text in the classic locale (so no number takes a decimal comma), repaired
// to well-formed UTF-8.
// Example: assert(streamedText(std::complex<double>(1.5, 2)) == "(1.5,2)");
template <Streamable T>
[[nodiscard]] std::string streamedText(const T& value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return utf8::repaired(std::move(out).str());
}

}  // namespace Vestiquarion_macOS::platform
