#pragma once

// Canonical equivalence of text (Unicode Standard Annex #15), the way the platform compares and
// orders text keys. Text that is ASCII throughout is its own canonical form, so it is compared as
// bytes at no further cost; only text with other characters is normalised (NFC, with ICU).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/export.hpp"

namespace platform::unicode {

// True when every byte is below 0x80. Inline and without early exits: it runs on every key of a
// dictionary being rendered or sorted, most of them short.
[[nodiscard]] inline bool isASCII(std::string_view text) noexcept {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080808080808080ULL) == 0;
}

// The NFC form of the text; ill-formed UTF-8 is repaired with U+FFFD first. ASCII comes back as is.
// Example: assert(canonicalForm("e\u0301") == "\u00e9");
[[nodiscard]] PLATFORM_EXPORT std::string canonicalForm(std::string_view text);

// Orders text by the code points of its canonical form: negative, zero or positive as a sorts
// before, with or after b. Canonically equivalent texts compare equal. On ASCII text this is
// plain byte order.
[[nodiscard]] PLATFORM_EXPORT int canonicalCompare(std::string_view a, std::string_view b);

}  // namespace platform::unicode
