#pragma once

// Patterns made of numeric fields alone (year, month, day, hour, minute, second, fraction of a second
// and the ISO 8601 zone offset), written and read under the Gregorian calendar with ASCII digits by
// calendar arithmetic: the texts and dates are the ones ICU's SimpleDateFormat gives, without its
// general number formatting and parsing, and without making one.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/dates/date_formatter_cache.hpp"
#include "foundation/dates/date_formatter_settings.hpp"

namespace Vestiquarion_macOS::platform::internal {

enum class NumericField : std::uint8_t { literal, year, month, day, hour, minute, second, fraction, zoneOffset };

struct NumericItem {
  NumericField field;
  std::uint8_t width;  // the letter count of a field
  // A literal's text, unquoted, in NumericDatePattern::literals.
  std::uint8_t literalOffset;
  std::uint8_t literalLength;
};

struct NumericDatePattern {
  static constexpr std::size_t kMostItems = 20;
  static constexpr std::size_t kMostLiteralBytes = 96;

  std::array<NumericItem, kMostItems> items{};
  std::size_t itemCount = 0;
  std::array<char, kMostLiteralBytes> literals{};
  std::size_t literalBytes = 0;

  [[nodiscard]] std::string_view literal(const NumericItem& item) const noexcept {
    return {literals.data() + item.literalOffset, item.literalLength};
  }
};

// The pattern compiled for this path, or nothing when it has other fields or forms: "yyy" or more
// for the year, "M", "MM", "d", "dd", "H", "HH", "m", "mm", "s", "ss", "S" to "SSSSSSSSS", and
// "ZZZZZ" as the last item; each field once, literal text (no blanks) between two numeric fields.
// Everything else stays with ICU.
[[nodiscard]] std::optional<NumericDatePattern> numericDatePattern(std::string_view pattern) noexcept;

// The same, compiled once per thread for the last few patterns it met; null when the pattern is not
// numeric, or memory ran out.
[[nodiscard]] std::shared_ptr<const NumericDatePattern> sharedNumericDatePattern(std::string_view pattern) noexcept;

enum class NumericOutcome : std::uint8_t {
  done,    // the text, or the date, is the result
  absent,  // the result is nil
  useIcu,  // this path cannot tell; ICU answers
};

// Room enough for any text of a NumericDatePattern: its literals and nine characters for each field.
inline constexpr std::size_t kMostNumericTextBytes =
    NumericDatePattern::kMostLiteralBytes + 9 * NumericDatePattern::kMostItems;

// Writes the instant (milliseconds since 1970, finite) to `text`, which ends up holding well-formed
// UTF-8 (the pattern's literals and ASCII digits), and `length` its size. In the machine style, absent
// outside its range (years 1 to 144683 local time); in the
// locale style (whose calendar must be Gregorian with ASCII digits) ICU writes dates before 1583,
// where that calendar is Julian, and beyond the machine style's range. When the zone cannot be asked
// (memory is short) ICU answers too.
[[nodiscard]] NumericOutcome writeNumericDate(const NumericDatePattern& pattern, const DateFormatterSettings& settings,
                                              DateStyle style, double milliseconds,
                                              std::array<char, kMostNumericTextBytes>& text,
                                              std::size_t& length) noexcept;

// Reads the whole text (well-formed UTF-8 in the machine style) into milliseconds since 1970. It
// reads what ICU's strict parse reads; in the machine style it refuses the texts ICU misreads (a
// year of fewer than four digits, a fraction of ten or more, a number that is not digits alone)
// and takes a wall time that a clock change skips with the offset from before it; in the locale
// style it leaves every text it does not read plainly (blanks, signs, other digits, long fractions,
// dates before 1583) to ICU. `useIcu` in the machine style means only that every field is sound and
// either the zone is not written as an ISO 8601 offset or the current zone cannot be asked (memory
// is short).
[[nodiscard]] NumericOutcome readNumericDate(const NumericDatePattern& pattern, const DateFormatterSettings& settings,
                                             DateStyle style, std::string_view text, double& milliseconds) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
