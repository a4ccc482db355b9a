#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Cutting text by character positions, and ranges as text. A character is what a reader sees as one:
// an extended grapheme cluster of Unicode Standard Annex #29 as ICU's character rules find it (a
// letter with its combining marks, an emoji ZWJ sequence, a flag, a Hangul syllable, an Indic
// conjunct, CR LF). Positions are 0-based. Ill-formed UTF-8 is read with U+FFFD in place of each bad
// sequence, and results are cut from that repaired text. Texts of any size are cut; the one limit is
// a single character of 2^31 bytes or more held together by joiners (ZWJ, viramas) or prepended
// marks (a range that reaches into it or past it gives absent). Each call walks from the start of the
// text, so its time grows with the end of the range.
//
// When memory runs out, subscript and substring give absent and to_s throws std::bad_alloc (as the
// standard library's functions that return text do); nothing else escapes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/value.hpp"

namespace Vestiquarion_macOS {

// Characters lower through upper, both included (upper - lower + 1 characters). Absent unless
// 0 <= lower <= upper < the number of characters, so the empty text has no such range.
// Example: assert(subscript("he\u0301llo", 1, 2) == "e\u0301l");
[[nodiscard]] VESTIQUARION_EXPORT std::optional<std::string> subscript(std::string_view text, std::int64_t lower,
                                                                       std::int64_t upper);

// The range.length characters that start at character range.location. The bounds are measured in
// characters: absent when the location is negative, the length is negative, or the end
// (location + length, absent too when it overflows) lies beyond the last character. A range of length
// 0 that starts at or before the end gives the empty text.
// Example: assert(substring("hello", platform::NSMakeRange(1, 3)) == "ell");
[[nodiscard]] VESTIQUARION_EXPORT std::optional<std::string> substring(std::string_view text, platform::NSRange range);

// The range as the platform describes a range value (NSValue's valueWithRange:).
// Example: assert(to_s(platform::NSMakeRange(1, 3)) == "NSRange: {1, 3}");
[[nodiscard]] VESTIQUARION_EXPORT std::string to_s(platform::NSRange range);

}  // namespace Vestiquarion_macOS
