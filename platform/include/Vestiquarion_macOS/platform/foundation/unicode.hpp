#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Unicode text as the platform reads it: where its characters lie (Unicode Standard Annex #29), and
// canonical equivalence (Unicode Standard Annex #15), the way the platform compares and orders text
// keys. Text that is ASCII throughout is its own canonical form, so it is compared as bytes at no
// further cost; only text with other characters is normalised (NFC, with ICU).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform::unicode {

// True when every byte is below 0x80. Inline and without early exits, so that the short texts it
// mostly meets (keys, names) cost a few instructions and no call.
[[nodiscard]] inline bool isASCII(std::string_view text) noexcept {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  // Four words a step, so that long texts are not read one dependent OR at a time.
  for (; i + 32 <= text.size(); i += 32) {
    std::uint64_t words[4];
    std::memcpy(words, text.data() + i, sizeof words);
    bits |= (words[0] | words[1]) | (words[2] | words[3]);
  }
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080808080808080ULL) == 0;
}

// Where a run of characters lies in UTF-8 text: bytes [start, end).
struct CharacterOffsets {
  // Byte offsets: where the first character starts and where the last one ends.
  std::size_t start;
  std::size_t end;
};

// Where characters [first, first + count) of well-formed UTF-8 text lie, counted from 0. A character
// is what a reader sees as one: an extended grapheme cluster as ICU's root character rules find it
// (a letter with its combining marks, an emoji ZWJ sequence, a flag, a Hangul syllable, an Indic
// conjunct, CR LF). Absent when the text has fewer than first + count characters, or when one
// character takes 2^31 bytes or more and ICU has to decide where it ends: one held together by
// joiners (ZWJ, viramas) or prepended marks. (Letters, Hangul syllables and flags with any number of
// marks are decided without ICU.) Text of any size: ICU reads it in windows.
// Ill-formed text must be repaired first (utf8::repaired): on it the offsets are unspecified,
// though within the text.
// Example: const auto offsets = characterOffsets("he\u0301llo", 1, 2);  // "e\u0301" and "l"
//   assert(offsets && offsets->start == 1 && offsets->end == 5);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::optional<CharacterOffsets> characterOffsets(std::string_view text,
                                                                              std::uint64_t first,
                                                                              std::uint64_t count);

// The NFC form of the text; ill-formed UTF-8 is repaired with U+FFFD first. ASCII comes back as is.
// Example: assert(canonicalForm("e\u0301") == "\u00e9");
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string canonicalForm(std::string_view text);

// Orders text by the code points of its canonical form: negative, zero or positive as a sorts
// before, with or after b. Canonically equivalent texts compare equal. On ASCII text this is
// plain byte order.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT int canonicalCompare(std::string_view a, std::string_view b);

}  // namespace Vestiquarion_macOS::platform::unicode
