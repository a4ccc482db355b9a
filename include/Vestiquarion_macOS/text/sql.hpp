#pragma once

// SQL literals, in standard SQL as SQLite reads it: text in apostrophes with each apostrophe
// doubled and no backslash escapes, blobs as x'…', numbers and dates bare. They are not meant for
// MySQL's default backslash mode nor for PostgreSQL with standard_conforming_strings off. A text
// holding a NUL character cannot be a SQLite literal: SQLite ends the statement there, so such a
// statement fails rather than changing its meaning.

#include <optional>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "Vestiquarion_macOS/frame/export.hpp"
#include "platform/foundation/data.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/number.hpp"

namespace Vestiquarion_macOS {

// The text as a string literal: enclosed in apostrophes, each apostrophe doubled, nothing else
// changed (ill-formed UTF-8 is repaired with U+FFFD first).
// Example: assert(quoted("it's") == "'it''s'");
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
// gives "NULL". Example: bytes 00 FF 10 give "x'00ff10'".
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const platform::Ref<platform::NSData>& data);

// The number's description, unquoted ("42", "0.5", "1" and "0" for booleans); a non-finite number
// (whose description "nan" or "inf" would read as a column name) or nil gives "NULL".
[[nodiscard]] VESTIQUARION_EXPORT std::string quoted(const platform::Ref<platform::NSNumber>& number);

// "" for nil, otherwise the value's standard description (see describe).
// Example: assert(NIB(platform::box("abc")) == "abc" && NIB(platform::id()) == "");
[[nodiscard]] VESTIQUARION_EXPORT std::string NIB(const platform::id& value);

// "" when absent, otherwise the value's standard description; optional text comes back unchanged.
template <class T>
[[nodiscard]] std::string NIB(const std::optional<T>& value) {
  return value ? describe(*value) : std::string();
}

}  // namespace Vestiquarion_macOS
