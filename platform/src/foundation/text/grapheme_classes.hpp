#pragma once

// What each code point does to the character boundaries beside it, as far as the character walk
// decides them without ICU's break iterator. The classes come from ICU's own property data, so they
// follow the Unicode version of the ICU the platform is built with.

#include <unicode/ucptrie.h>
#include <unicode/umachine.h>

#include <cstdint>

namespace Vestiquarion_macOS::platform::unicode::internal {

enum GraphemeClass : std::uint8_t {
  kBase,         // starts a character that marks may extend (Grapheme_Cluster_Break Other)
  kPictograph,   // a kBase that is Extended_Pictographic: ZWJ joins it to the next pictograph
  kMark,         // extends the character before it and does nothing more (Extend)
  kSpacingMark,  // as kMark, but keeps a pictograph before it from joining the next one (SpacingMark)
  kZWJ,          // extends the character before it, and after a pictograph and Extend marks joins it to a next one
  kJoiner,       // extends the character before it and may join it to the next one (viramas)
  kPrepend,      // joins the character after it
  kControl,      // a character on its own (Control, LF)
  kCR,           // on its own, or with the LF after it
  kRegional,     // a regional indicator: two make a flag
  kL,            // Hangul jamo and syllables, which join as Unicode Standard Annex #29 says
  kV,
  kT,
  kLV,
  kLVT,
  kUndecided,  // ill-formed UTF-8, and classes that no code point has any more: ICU decides
};

// The class of every code point, a trie read with UCPTRIE_FAST_U8_NEXT; ill-formed UTF-8 reads as
// kUndecided. Null while ICU cannot give its property data or memory is short (a later call tries
// again). Building it takes some milliseconds (ICU works out whole property maps), so a thread first
// asks ICU code point by code point (see graphemeClassOf) and builds the trie once it has asked often
// enough for the trie to pay.
[[nodiscard]] const UCPTrie* graphemeClasses();
// The trie when some thread has built it, otherwise null.
[[nodiscard]] const UCPTrie* builtGraphemeClasses() noexcept;
// The class of one code point, worked out from ICU's properties as the trie has it, but for
// pictographs, which read as kBase: ICU loads its emoji data on the first question about them, which
// costs more than the rest, and read as kBase they only leave emoji ZWJ sequences to ICU. kUndecided
// for a negative value (ill-formed UTF-8).
[[nodiscard]] GraphemeClass graphemeClassOf(UChar32 code) noexcept;

}  // namespace Vestiquarion_macOS::platform::unicode::internal
