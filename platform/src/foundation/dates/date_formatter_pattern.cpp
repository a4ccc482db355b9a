#include "foundation/dates/date_formatter_pattern.hpp"

#include <algorithm>

namespace Vestiquarion_macOS::platform::internal {

namespace {

bool isPatternLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The fields ICU reads as plain numbers: these letters at any count, and month, weekday and quarter
// letters up to two.
bool isNumericField(char letter, std::size_t count) noexcept {
  constexpr std::string_view kAlways = "ydkHmsSDFwWhKYugAr";
  constexpr std::string_view kUpToTwo = "MecLQq";
  return kAlways.find(letter) != std::string_view::npos ||
         (count < 3 && kUpToTwo.find(letter) != std::string_view::npos);
}

// No field needs more digits than this (a year of ICU's calendars has at most seven, a fraction
// pads to the letter count); the bound also covers digits quoted as literal text.
constexpr std::size_t kDigitsPerPatternByte = 8;
constexpr std::size_t kLeastDigitRunBound = 64;

}  // namespace

std::optional<PatternShape> patternShape(std::string_view pattern) {
  PatternShape shape{std::max(kLeastDigitRunBound, pattern.size() * kDigitsPerPatternByte), {}, 0};
  bool quoted = false;
  // The item just before, when it is a field: its letter and whether it is numeric.
  char previousField = '\0';
  bool previousWasNumeric = false;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      // A doubled quote is a literal quote, inside or outside quoted text, so every quote toggles.
      quoted = !quoted;
      previousField = '\0';
      ++i;
      continue;
    }
    if (quoted || !isPatternLetter(c)) {
      previousField = '\0';
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < pattern.size() && pattern[i] == c) ++i;
    ++shape.fields;
    const bool numeric = isNumericField(c, i - start);
    const bool abutsPrevious = previousField != '\0' && previousWasNumeric && numeric;
    if (abutsPrevious && previousField == 'S') shape.fractions.back().abutsNumericField = true;
    if (c == 'S') shape.fractions.push_back({start, abutsPrevious});
    previousField = c;
    previousWasNumeric = numeric;
  }
  if (quoted) return std::nullopt;
  return shape;
}

}  // namespace Vestiquarion_macOS::platform::internal
