#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Text from NUL-terminated byte buffers.
//
// When memory runs out, toString gives absent; nothing escapes it.

#include <optional>
#include <string>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// The bytes from `bytes` up to the first zero byte, read as UTF-8 with U+FFFD in place of each
// ill-formed sequence (one per maximal subpart): always present for a pointer to bytes, the empty
// text when the first byte is zero. A mutable pointer gives what the read-only one gives; a null
// pointer gives absent. The buffer must hold a zero byte.
// Example: assert(toString("a\xFFz") == "a\uFFFDz");
[[nodiscard]] VESTIQUARION_EXPORT std::optional<std::string> toString(const char* bytes);
[[nodiscard]] inline std::optional<std::string> toString(const signed char* bytes) {
  return toString(reinterpret_cast<const char*>(bytes));
}
[[nodiscard]] inline std::optional<std::string> toString(const unsigned char* bytes) {
  return toString(reinterpret_cast<const char*>(bytes));
}
[[nodiscard]] inline std::optional<std::string> toString(const char8_t* bytes) {
  return toString(reinterpret_cast<const char*>(bytes));
}

// Elements of any other type are not read as text: always absent.
// Example: const std::uint16_t wide[] = {0x61, 0}; assert(!toString(wide));
template <class T>
[[nodiscard]] std::optional<std::string> toString(const T*) {
  return std::nullopt;
}

}  // namespace Vestiquarion_macOS
