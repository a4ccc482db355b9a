#pragma once

// Canonical equivalence of text (Unicode Standard Annex #15), the way the platform compares and
// orders text keys. Text that is ASCII throughout is its own canonical form, so it is compared as
// bytes at no further cost; only text with other characters is normalised (NFC, with ICU).

#include <string>
#include <string_view>

#include "platform/export.hpp"

namespace platform::unicode {

// True when every byte is below 0x80.
[[nodiscard]] PLATFORM_EXPORT bool isASCII(std::string_view text) noexcept;

// The NFC form of the text; ill-formed UTF-8 is repaired with U+FFFD first. ASCII comes back as is.
// Example: assert(canonicalForm("e\u0301") == "\u00e9");
[[nodiscard]] PLATFORM_EXPORT std::string canonicalForm(std::string_view text);

// Orders text by the code points of its canonical form: negative, zero or positive as a sorts
// before, with or after b. Canonically equivalent texts compare equal. On ASCII text this is
// plain byte order.
[[nodiscard]] PLATFORM_EXPORT int canonicalCompare(std::string_view a, std::string_view b);

}  // namespace platform::unicode
