/*
 * Cuts a run of characters out of a text, given either inclusive bounds or a location and a
 * length. Both forms refuse negative or overflowing requests, then share one path that obtains
 * well-formed text, finds the run's offsets and copies it. Every refusal, like a text that is too
 * short, gives an absent result rather than a shortened one.
 */
#include "Vestiquarion_macOS/text/substring.hpp"

#include <climits>
#include <new>

#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

// Characters [first, first + count) of well-formed text; absent when the text has fewer.
std::optional<std::string> characters(std::string_view text, std::uint64_t first, std::uint64_t count) {
  const auto offsets = platform::unicode::characterOffsets(text, first, count);
  if (!offsets) return std::nullopt;
  // The result owns its bytes and so does not depend on the lifetime of the view.
  return std::string(text.substr(offsets->start, offsets->end - offsets->start));
}

// Absent also when memory runs out.
std::optional<std::string> charactersOfText(std::string_view text, std::uint64_t first, std::uint64_t count) try {
  return platform::utf8::withWellFormed(
      text, [&](std::string_view wellFormed) { return characters(wellFormed, first, count); });
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

}  // namespace

std::optional<std::string> subscript(std::string_view text, std::int64_t lower, std::int64_t upper) {
  // Bounds such as 3 and 2 are refused, so a subscript asks for at least one character.
  if (lower < 0 || upper < lower) return std::nullopt;
  const auto first = static_cast<std::uint64_t>(lower);
  // Both bounds are included: 2 and 4 ask for 4 - 2 + 1 = 3 characters. Bounds of 0 and INT64_MAX
  // ask for 2^63, which only the unsigned type can hold.
  return charactersOfText(text, first, static_cast<std::uint64_t>(upper) - first + 1);
}

std::optional<std::string> substring(std::string_view text, platform::NSRange range) {
  // The end, location + length, must not overflow.
  if (range.location < 0 || range.length < 0 || range.length > INT64_MAX - range.location) return std::nullopt;
  return charactersOfText(text, static_cast<std::uint64_t>(range.location), static_cast<std::uint64_t>(range.length));
}

std::string to_s(platform::NSRange range) { return platform::NSValue::valueWithRange(range)->description(); }

}  // namespace Vestiquarion_macOS
