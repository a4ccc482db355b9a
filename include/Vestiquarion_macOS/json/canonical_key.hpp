#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Text keys compared as Unicode canonical equivalence (Unicode Standard Annex #15): "\u00e9" and
// "e\u0301" are the same key; there is no case folding and no trimming. A key that is ASCII
// throughout hashes and compares as its bytes; only keys with other characters are normalised.
// Ill-formed UTF-8 is read with U+FFFD in place of each ill-formed sequence.

#include <cstddef>
#include <string_view>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// Hashes a key by its canonical form: equivalent keys hash alike.
// Example: assert(CanonicalKeyHash{}("\u00e9") == CanonicalKeyHash{}("e\u0301"));
struct VESTIQUARION_EXPORT CanonicalKeyHash {
  // Keys may be looked up as any text, with no std::string made.
  using is_transparent = void;
  // The hash of the key's NFC form.
  [[nodiscard]] std::size_t operator()(std::string_view key) const;
};

// True when the two keys are canonically equivalent.
// Example: assert(CanonicalKeyEqual{}("\u212A", "K"));  // KELVIN SIGN is K
struct VESTIQUARION_EXPORT CanonicalKeyEqual {
  // Keys may be compared as any text, with no std::string made.
  using is_transparent = void;
  // Whether the NFC forms of the two keys are the same text.
  [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace Vestiquarion_macOS
