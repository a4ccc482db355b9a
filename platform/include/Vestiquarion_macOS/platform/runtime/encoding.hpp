#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Runtime type encodings, derived from C++ signatures at compile time.
//
// A method `R f(Self self, SEL cmd, A... args)` encodes as the result's code, the size of the
// argument frame, then each argument's code followed by its offset in the frame:
// `id f(id, SEL)` is "@16@0:8" and `id f(id, SEL, id, double)` is "@32@0:8@16d24". Arguments smaller
// than an int take an int's room, as in the platform's own calling convention.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/runtime/selector.hpp"

namespace Vestiquarion_macOS::platform::runtime {

// A short text built at compile time; long enough for any method the platform publishes.
struct TypeString {
  // The characters, NUL-terminated, and their count.
  char text[96]{};
  std::size_t size = 0;

  // Appends a character (a text too long fails to compile in constant evaluation).
  constexpr void append(char c) {
    if (size + 1 >= sizeof text) throw "type encoding too long";
    text[size++] = c;
  }
  // Appends a text.
  constexpr void append(std::string_view s) {
    for (char c : s) append(c);
  }
  // Appends the number in decimal.
  constexpr void appendNumber(std::size_t n) {
    char digits[20]{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count != 0) append(digits[--count]);
  }
  // The text.
  [[nodiscard]] constexpr std::string_view view() const { return {text, size}; }
  [[nodiscard]] constexpr const char* c_str() const { return text; }
};

// The encoding of one C++ type, and the type a value of it travels as through a message send.
template <class T>
struct TypeCode;

// Objects travel as id, code '@'.
template <class T>
struct TypeCode<Ref<T>> {
  // The type a value travels as, and the type code.
  using Canonical = id;
  static constexpr char code = '@';
};
// nullptr travels as a nil id.
template <>
struct TypeCode<std::nullptr_t> {
  // The type a value travels as, and the type code.
  using Canonical = id;
  static constexpr char code = '@';
};
// Classes, code '#'.
template <>
struct TypeCode<Class> {
  // The type a value travels as, and the type code.
  using Canonical = Class;
  static constexpr char code = '#';
};
// Selectors, code ':'.
template <>
struct TypeCode<SEL> {
  // The type a value travels as, and the type code.
  using Canonical = SEL;
  static constexpr char code = ':';
};
// C strings, code '*'.
template <>
struct TypeCode<const char*> {
  // The type a value travels as, and the type code.
  using Canonical = const char*;
  static constexpr char code = '*';
};
// No value, code 'v'.
template <>
struct TypeCode<void> {
  // The type a value travels as, and the type code.
  using Canonical = void;
  static constexpr char code = 'v';
};

// The code of a scalar type and the type its values travel as.
template <class T, char Code>
struct ScalarCode {
  // The type a value travels as, and the type code.
  using Canonical = T;
  static constexpr char code = Code;
};
// Types that share a code share one canonical type (char for 'c', long long for 'q', unsigned long
// long for 'Q'), so that every value of a code travels as the same type.
template <> struct TypeCode<bool> : ScalarCode<bool, 'B'> {};
template <> struct TypeCode<char> : ScalarCode<char, 'c'> {};
template <> struct TypeCode<signed char> : ScalarCode<char, 'c'> {};
template <> struct TypeCode<unsigned char> : ScalarCode<unsigned char, 'C'> {};
template <> struct TypeCode<short> : ScalarCode<short, 's'> {};
template <> struct TypeCode<unsigned short> : ScalarCode<unsigned short, 'S'> {};
template <> struct TypeCode<int> : ScalarCode<int, 'i'> {};
template <> struct TypeCode<unsigned> : ScalarCode<unsigned, 'I'> {};
template <> struct TypeCode<long> : ScalarCode<long long, 'q'> {};
template <> struct TypeCode<unsigned long> : ScalarCode<unsigned long long, 'Q'> {};
template <> struct TypeCode<long long> : ScalarCode<long long, 'q'> {};
template <> struct TypeCode<unsigned long long> : ScalarCode<unsigned long long, 'Q'> {};
template <> struct TypeCode<float> : ScalarCode<float, 'f'> {};
template <> struct TypeCode<double> : ScalarCode<double, 'd'> {};

// T without references, qualifiers and array or function types: what its encoding is looked up by.
template <class T>
using Plain = std::remove_cvref_t<std::decay_t<T>>;

template <class T>
concept Encodable = requires { TypeCode<Plain<T>>::code; };

// The type a value of T travels as through a message send.
template <class T>
using Canonical = typename TypeCode<Plain<T>>::Canonical;

// The type code of T.
template <class T>
inline constexpr char codeOf = TypeCode<Plain<T>>::code;

// The bytes a value of T takes among a method's arguments: at least an int's, as in C calls.
template <class T>
inline constexpr std::size_t frameSizeOf = sizeof(Canonical<T>) < sizeof(int) ? sizeof(int)
                                                                              : sizeof(Canonical<T>);

// The encoding of a method whose receiver is an object and whose further arguments are A...
template <class R, class... A>
[[nodiscard]] constexpr TypeString methodEncoding() {
  TypeString types;
  types.append(codeOf<R>);
  types.appendNumber(2 * sizeof(void*) + (std::size_t{0} + ... + frameSizeOf<A>));
  types.append("@0:");
  types.appendNumber(sizeof(void*));
  [[maybe_unused]] std::size_t offset = 2 * sizeof(void*);
  ((types.append(codeOf<A>), types.appendNumber(offset), offset += frameSizeOf<A>), ...);
  return types;
}

// The encoding of a method with its offsets left out: what two encodings must share to be called
// through each other.
[[nodiscard]] constexpr TypeString typeCodesOnly(std::string_view encoding) {
  TypeString codes;
  for (char c : encoding) {
    if (c < '0' || c > '9') codes.append(c);
  }
  return codes;
}

}  // namespace Vestiquarion_macOS::platform::runtime
