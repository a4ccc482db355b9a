#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The platform's printf-style formatting, independent of the C locale (numbers never take a decimal
// comma). Flags - + space # 0, a width, a precision, the length modifiers hh h l ll q j z t L, and
// the conversions d i u o x X c s p f F e E g G a A %. An integer argument is converted to the
// width that the conversion and its length modifier name, as C would read it ("%d" reads 32 bits).
// Anything the format cannot take (an unknown conversion, a missing argument or one of the wrong
// kind, "*" widths, "#" with a floating conversion, a width, precision or result beyond INT_MAX)
// makes the whole formatting fail: no partial text. A width or precision that would take the result
// beyond INT_MAX characters is refused before anything is formatted, so "x%2147483647d" fails at
// once; a result of up to INT_MAX characters is made, as C makes it.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// One argument of a formatted text: an integer, a floating value, a text or a pointer.
class VESTIQUARION_PLATFORM_EXPORT FormatArgument {
 public:
  // What the argument holds.
  enum class Kind { signedInteger, unsignedInteger, floating, text, pointer };

  // The argument of a signed integer.
  template <std::signed_integral T>
  FormatArgument(T value) noexcept : kind_(Kind::signedInteger), signed_(value) {}
  // The argument of an unsigned integer; of bool and char as signed integers, of a double, of
  // text (a null const char* as "(null)", as printf writes it), and of a pointer.
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  FormatArgument(T value) noexcept : kind_(Kind::unsignedInteger), unsigned_(value) {}
  FormatArgument(bool value) noexcept : kind_(Kind::signedInteger), signed_(value ? 1 : 0) {}
  FormatArgument(char value) noexcept : kind_(Kind::signedInteger), signed_(value) {}
  FormatArgument(double value) noexcept : kind_(Kind::floating), floating_(value) {}
  FormatArgument(std::string_view value) noexcept : kind_(Kind::text), text_(value) {}
  FormatArgument(const std::string& value) noexcept : kind_(Kind::text), text_(value) {}
  FormatArgument(const char* value) noexcept : kind_(Kind::text), text_(value ? value : "(null)") {}
  FormatArgument(const void* value) noexcept : kind_(Kind::pointer), pointer_(value) {}

  // What the argument holds, and the value of each kind (meaningful for its own kind only).
  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  [[nodiscard]] long long signedValue() const noexcept { return signed_; }
  [[nodiscard]] unsigned long long unsignedValue() const noexcept { return unsigned_; }
  [[nodiscard]] double floatingValue() const noexcept { return floating_; }
  [[nodiscard]] std::string_view textValue() const noexcept { return text_; }
  [[nodiscard]] const void* pointerValue() const noexcept { return pointer_; }

 private:
  Kind kind_;
  union {
    long long signed_;
    unsigned long long unsigned_;
    double floating_;
    const void* pointer_;
  };
  std::string_view text_;
};

// The formatted text, or nothing when the format cannot be applied to the arguments.
// Example: assert(formatPrintf("%05d|%-4d|", std::array<FormatArgument, 2>{-42, 7}) == "-0042|7   |");
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::optional<std::string> formatPrintf(std::string_view format,
                                                                      std::span<const FormatArgument> arguments);

}  // namespace Vestiquarion_macOS::platform
