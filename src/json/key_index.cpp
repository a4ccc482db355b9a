/*
 * Looks up text keys by canonical equivalence, leaving the work to the dictionary's own lookup
 * where it can. The constructor gathers the canonical forms of the non-ASCII keys, and of() reuses
 * the index kept with the dictionary or makes one. find() brings the sought key to canonical form,
 * then findCanonical() picks the map, a backward scan or the byte-wise lookup. The index does not
 * hold its dictionary, so callers pass the same one again.
 */
#include "json/key_index.hpp"

#include "Vestiquarion_macOS/json/canonical_key.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

namespace Vestiquarion_macOS::internal {

using platform::unicode::canonicalForm;
using platform::unicode::isASCII;

KeyIndex::KeyIndex(const platform::NSDictionary& dictionary) {
  for (const auto& [key, value] : dictionary.entries()) {
    const auto* text = platform::objectAs<platform::NSString>(key.get());
    if (text == nullptr) {
      // Not a dictionary for JSON: find() answers nil without looking.
      nonASCII_.clear();
      return;
    }
    if (isASCII(text->view())) continue;
    std::string canonical = canonicalForm(text->view());
    asciiEquivalents_ = asciiEquivalents_ || isASCII(canonical);
    // Entries are visited in order, so a later equivalent key replaces the value of an earlier
    // one.
    nonASCII_.insert_or_assign(std::move(canonical), value);
  }
}

platform::Ref<KeyIndex> KeyIndex::of(const platform::NSDictionary& dictionary) {
  using platform::internal::DictionaryCompanion;
  if (auto kept = platform::ref_cast<KeyIndex>(DictionaryCompanion::of(dictionary))) return kept;
  auto kept = platform::ref_cast<KeyIndex>(DictionaryCompanion::keep(dictionary, platform::make<KeyIndex>(dictionary)));
  // Something else is kept with the dictionary: an index for this lookup alone.
  return kept ? kept : platform::make<KeyIndex>(dictionary);
}

platform::NSObject* KeyIndex::find(const platform::NSDictionary& dictionary, std::string_view key) const {
  if (!dictionary.hasOnlyTextKeys()) return nullptr;
  if (isASCII(key)) return findCanonical(dictionary, key, KeyCharacters::ascii);
  const std::string canonical = canonicalForm(key);
  // For a sought KELVIN SIGN canonical is "K", so an entry stored under plain K, which nonASCII_
  // lacks, is still found.
  return findCanonical(dictionary, canonical, isASCII(canonical) ? KeyCharacters::ascii : KeyCharacters::beyondASCII);
}

platform::NSObject* KeyIndex::findCanonical(const platform::NSDictionary& dictionary, std::string_view canonical,
                                            KeyCharacters characters) const {
  if (characters == KeyCharacters::beyondASCII) {
    const auto found = nonASCII_.find(canonical);
    return found == nonASCII_.end() ? nullptr : found->second.get();
  }
  if (asciiEquivalents_ && nonASCII_.contains(canonical)) {
    // Both an ASCII key and a non-ASCII equivalent may be present: the last of them wins.
    const auto entries = dictionary.entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      // The cast needs no check, because find() has already turned away dictionaries with a key
      // that is not text.
      const auto* text = static_cast<const platform::NSString*>(entry->first.get());
      if (CanonicalKeyEqual{}(text->view(), canonical)) return entry->second.get();
    }
    return nullptr;
  }
  return dictionary.borrowedObjectForTextKey(canonical);
}

}  // namespace Vestiquarion_macOS::internal
