#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <charconv>
#include <concepts>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/value_traits.hpp"
#include "Vestiquarion_macOS/platform/foundation/type_name.hpp"

namespace Vestiquarion_macOS {

namespace internal {

[[nodiscard]] VESTIQUARION_EXPORT std::string describeText(std::string_view text);
[[nodiscard]] VESTIQUARION_EXPORT std::string describeObject(const platform::NSObject* object);

template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, char8_t>;

}  // namespace internal

// The standard textual description of a value, used wherever the library renders values as text:
//   text                  unchanged (ill-formed UTF-8 repaired with U+FFFD); a char as itself
//   bool                  "true" or "false"
//   integers              decimal, "-" for negatives
//   floating point        the shortest form that reads back exactly: "0.1", "1e+21", "nan", "-inf"
//   platform objects      their description(); nil as "nil"; a collection whose description would
//                         pass 64 MiB, or one memory cannot hold, as "<NSArray: 0x…>" (see NSArray)
//   std::optional         the value's description, or "nil"
//   anything else         its operator<< (in the classic locale, repaired like text) where it has
//                         one, else its type name with qualifiers joined by "."
// No number depends on the C locale. Text that memory cannot copy describes as "": std::bad_alloc
// does not leave describe.
// Example: assert(describe(-42) == "-42" && describe(0.5) == "0.5" && describe("a") == "a");
template <class T>
[[nodiscard]] std::string describe(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>) {
    return internal::describeText(std::string_view(value));
  } else if constexpr (std::same_as<T, const char*> || std::same_as<T, char*>) {
    return value ? internal::describeText(value) : std::string("nil");
  } else if constexpr (std::same_as<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (internal::CharacterType<T>) {
    return internal::describeText(std::string_view(reinterpret_cast<const char*>(&value), 1));
  } else if constexpr (std::integral<T>) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  } else if constexpr (std::floating_point<T>) {
    return platform::shortestText(static_cast<double>(value));
  } else if constexpr (platform::IsRef<T>::value) {
    return internal::describeObject(value.get());
  } else if constexpr (platform::IsOptional<T>::value) {
    return value ? describe(*value) : std::string("nil");
  } else if constexpr (platform::Streamable<T>) {
    try {
      return platform::streamedText(value);
    } catch (const std::bad_alloc&) {
      return std::string();
    }
  } else {
    return platform::typeName<T>();
  }
}

}  // namespace Vestiquarion_macOS
