#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// SQL literals, in standard SQL as SQLite reads it: text in apostrophes with each apostrophe
// doubled and no backslash escapes, blobs as x'…', numbers and dates bare. They are not meant for
// MySQL's default backslash mode nor for PostgreSQL with standard_conforming_strings off.
//
// A text holding a NUL character is written as CAST(x'…' AS TEXT), its UTF-8 bytes in hexadecimal:
// between apostrophes the NUL would end the line for the sqlite3 shell, which would then run part of
// the next literal as SQL. The cast reads back byte for byte as TEXT in a UTF-8 database (SQLite's
// default), through the library and through the shell alike.
//
// The sqlite3 shell also drops a carriage return that stands before a line feed inside any literal,
// so a script holding such texts should be run through the SQLite library (or another client), which
// keeps them.

#include <chrono>
#include <concepts>
#include <optional>
#include <ranges>
#include <ratio>
#include <string>
#include <string_view>
#include <type_traits>

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/box.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/date.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"

// When memory runs out, these throw std::bad_alloc, as the standard library's functions that
// return text do; nothing else escapes them.
namespace Vestiquarion_macOS {

namespace internal {

// The plain numbers quoted takes; characters are left out, being text rather than numbers.
template <class T>
concept SqlNumber = std::is_arithmetic_v<T> && !CharacterType<T>;

[[nodiscard]] VESTIQUARION_EXPORT std::string quotedFloating(double number);

template <class T>
struct IsSystemTimePoint : std::false_type {};
template <class Duration>
struct IsSystemTimePoint<std::chrono::time_point<std::chrono::system_clock, Duration>> : std::true_type {};

// Values whose standard description NIB gives directly; the others (time points, containers) are
// boxed first.
template <class T>
concept DescribedAsIs = !IsSystemTimePoint<T>::value &&
                        (std::is_convertible_v<const T&, std::string_view> || std::is_arithmetic_v<T> ||
                         !std::ranges::range<T>);

}  // namespace internal

// The text as a string literal: enclosed in apostrophes, each apostrophe doubled, nothing else
// changed (ill-formed UTF-8 is repaired with U+FFFD first).
// The text between apostrophes, each apostrophe doubled; nothing else is escaped. A text holding a NUL
// is the cast described above. Ill-formed UTF-8 is repaired first.
// Example: assert(quoted("it's") == "'it''s'");
// Example: assert(quoted(std::string_view("a\0b", 3)) == "CAST(x'610062' AS TEXT)");
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(std::string_view text);
// These overloads make an unqualified call with a std::string pick this library's quoted over
// std::quoted, which argument-dependent lookup also finds (and which would win for a non-const string).
[[nodiscard]] inline std::string quoted(const std::string& text) { return quoted(std::string_view(text)); }
[[nodiscard]] inline std::string quoted(std::string& text) { return quoted(std::string_view(text)); }
// A null pointer is no text: it gives "NULL".
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const char* text);

// Whole milliseconds since 1970-01-01 00:00:00 UTC, truncated toward zero, unquoted: "0" for the
// epoch, "978307200000" for 2001-01-01. Before the epoch the count is signed (-1.5 ms gives "-1");
// a non-finite date, one outside -2^63 … 2^64 milliseconds, or nil gives "NULL".
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const platform::Ref<platform::NSDate>& date);

// A blob literal: "x'" + two lowercase hexadecimal digits per byte + "'"; empty data (or nil)
// gives "NULL".
// Example: const unsigned char bytes[] = {0x00, 0xFF, 0x10};
//   assert(quoted(platform::NSData::dataWithBytes(bytes, 3)) == "x'00ff10'");
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const platform::Ref<platform::NSData>& data);

// The number's description, unquoted ("42", "0.5", "1" and "0" for booleans); a non-finite number
// (whose description "nan" or "inf" would read as a column name) or nil gives "NULL".
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const platform::Ref<platform::NSNumber>& number);

// A plain number as its literal, the same text as quoted(platform::box(number)): integers in
// decimal, floating point in the shortest form that reads back exactly, a non-finite value "NULL",
// and a bool "1" or "0". The literal 0 is the number 0, not a null pointer.
// Example: assert(quoted(0) == "0" && quoted(-42) == "-42" && quoted(1.5) == "1.5");
template <class T>
  requires internal::SqlNumber<T>
[[nodiscard]] std::string quoted(T number) {
  if constexpr (std::same_as<T, bool>) {
    return number ? "1" : "0";
  } else if constexpr (std::floating_point<T>) {
    return internal::quotedFloating(static_cast<double>(number));
  } else {
    return describe(number);
  }
}

// A date as a time point: its whole milliseconds since 1970-01-01 00:00:00 UTC, truncated toward
// zero, signed before the epoch, unquoted, counted exactly for time points of milliseconds or finer.
// Coarser or floating-point time points count as quoted(platform::box(date)) does.
// Example: assert(quoted(std::chrono::system_clock::time_point(std::chrono::microseconds(-1500))) == "-1");
template <class Duration>
[[nodiscard]] std::string quoted(const std::chrono::time_point<std::chrono::system_clock, Duration>& date) {
  if constexpr (std::is_integral_v<typename Duration::rep> &&
                std::ratio_less_equal_v<typename Duration::period, std::milli>) {
    return describe(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
  } else {
    return quoted(platform::box(date));
  }
}

// A value of any kind, by what it holds: text as a text literal, a number, a date or data as the
// overloads above write them, nil and NSNull as "NULL", and anything else (arrays, dictionaries,
// other objects) as a text literal of its description.
// Example: assert(quoted(platform::id(platform::box("it's"))) == "'it''s'" && quoted(platform::id()) == "NULL");
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const platform::id& value);

// "" when absent (nil, std::nullopt, a null const char*), otherwise the value's standard
// description: text unchanged, numbers and bools as describe writes them, platform objects by
// their description. Any value that platform::box takes may be given; time points, sequences, sets
// and maps are boxed and described as the platform objects they become.
// Example: assert(NIB(0) == "0" && NIB("abc") == "abc" && NIB(platform::id()) == "" && NIB(std::optional<int>()) == "");
[[nodiscard]] VESTIQUARION_EXPORT std::string NIB(const platform::id& value);

// The same for an optional: "" when it is empty, otherwise NIB of the value.
template <class T>
[[nodiscard]] std::string NIB(const std::optional<T>& value);

// The same for a plain value, boxed where it is not text or a number.
template <class T>
  requires(!std::convertible_to<const T&, platform::id>)
[[nodiscard]] std::string NIB(const T& value) {
  if constexpr (std::same_as<T, const char*> || std::same_as<T, char*>) {
    return value ? describe(value) : std::string();
  } else if constexpr (std::same_as<T, std::nullopt_t>) {
    return std::string();
  } else if constexpr (internal::DescribedAsIs<T>) {
    return describe(value);
  } else {
    return NIB(platform::id(platform::box(value)));
  }
}

// "" when the optional is empty, otherwise NIB of the value.
template <class T>
std::string NIB(const std::optional<T>& value) {
  return value ? NIB(*value) : std::string();
}

}  // namespace Vestiquarion_macOS
