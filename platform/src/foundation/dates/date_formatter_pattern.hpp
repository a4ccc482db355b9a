#pragma once

// What a date pattern tells about the texts it reads, worked out once per compiled pattern.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace Vestiquarion_macOS::platform::internal {

// A fractional-second field ("S", "SSS", ...) of a pattern.
struct FractionField {
  std::size_t offset;  // where the field starts in the pattern, in bytes; never inside quotes
  // A numeric field comes right before or after it, with no literal text between: ICU then reads
  // exactly as many digits as the field has letters.
  bool abutsNumericField;
};

struct PatternShape {
  // No run of digits that the pattern writes is longer; a longer run in a text is refused unread.
  std::size_t longestDigitRun;
  std::vector<FractionField> fractions;
  // The fields it writes: one per run of a pattern letter.
  std::size_t fields;
};

// The shape of a pattern in the syntax of Unicode Technical Standard #35, or nothing when a quote
// is left open ("'", "yyyy'abc"). Letters are not checked here; ICU refuses the unknown ones.
[[nodiscard]] std::optional<PatternShape> patternShape(std::string_view pattern);

}  // namespace Vestiquarion_macOS::platform::internal
