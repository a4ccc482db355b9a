#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <typeinfo>

#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "foundation/text/text_hash.hpp"

namespace Vestiquarion_macOS::platform::internal {

// What the index keeps of a key beside its entry's position, so that a probe settles most keys
// without reading the entry or the key object: 16 bits of the key's mixed hash, and for a string of
// class NSString itself its length (up to kLongText) and its first 8 bytes. Equal keys have the same
// fingerprint, and two such strings that are equal the same summary; a string of at most 8 bytes is
// equal to any other such string of the same summary.
struct KeySummary {
  // The mixed hash (see mixedHash), which picks the first slot.
  std::size_t hash = 0;
  // The fingerprint and the length as a slot's tag holds them, with no position.
  std::uint64_t tag = 0;
  // The first 8 bytes of the text, the rest zero; 0 for a key that is not such a string.
  std::uint64_t prefix = 0;

  // Of any key: of its text when it is a string of class NSString itself.
  [[nodiscard]] static KeySummary of(const NSObject& key) noexcept;
  // Of a string of class NSString itself with this text.
  [[nodiscard]] static KeySummary ofText(std::string_view text) noexcept {
    return ofText(text, mixedHash(textHash(text)));
  }
  // Whether the summary came from a text (and not from a key of another class).
  [[nodiscard]] bool isText() const noexcept;
  // Whether a slot of the same summary holds a key equal to this text without comparing them.
  [[nodiscard]] bool decidesAlone() const noexcept;

 private:
  [[nodiscard]] static KeySummary ofText(std::string_view text, std::size_t hash) noexcept;
};

// An open-addressing index over a dictionary's entries: linear probing over a power-of-two table
// kept at most half full, each 32-byte slot holding a tag (fingerprint, text length and the entry's
// position plus one; 0 when free, kRemoved once the entry is removed), the key's text prefix, and
// the entry's key and object (borrowed from the entry). A look-up reads the slots and at most the
// key objects, never the entries, so the entries may move (as closing holes does) while look-ups
// go on; the positions are then out of date until refill(). One allocation holds the header and the
// slots. Removed slots count as taken until the index is filled again. Readers may probe it from
// many threads; only the dictionary's owner fills or changes it.
class alignas(32) DictionaryIndex {
 public:
  struct Slot {
    std::uint64_t tag;
    std::uint64_t prefix;
    const NSObject* key;
    NSObject* object;
  };
  using Entry = NSDictionary::Entry;
  // The most entries an index can hold.
  static constexpr std::size_t kMostEntries = (std::size_t{1} << 40) - 2;
  // What find() answers when the key is not there.
  static constexpr std::size_t kNotFound = ~std::size_t{0};

  // An empty index for up to `entryCount` entries, or null when memory runs out. Freed by destroy().
  [[nodiscard]] static DictionaryIndex* make(std::size_t entryCount) noexcept;
  static void destroy(DictionaryIndex* index) noexcept;
  // The slots an index for that many entries has (a power of two at least twice the count).
  [[nodiscard]] static std::size_t slotCountFor(std::size_t entryCount) noexcept;

  // Whether `entryCount` entries (holes counted) fit without making the index larger.
  [[nodiscard]] bool fits(std::size_t entryCount) const noexcept { return 2 * entryCount <= mask_ + 1; }
  // Frees every slot.
  void clear() noexcept;

  // The slot holding the key summarised, or, when no slot holds it, kNotFound (find) or the free
  // slot where the search ended (probe, for an insertion there). `equal(key)` tells whether a key of
  // the dictionary is the one sought; it is asked only where the summaries leave it open.
  template <class Equal>
  [[nodiscard]] std::size_t find(const KeySummary& key, const Equal& equal) const noexcept {
    const std::size_t slot = probe(key, equal);
    return slots()[slot].tag == 0 ? kNotFound : slot;
  }
  template <class Equal>
  [[nodiscard]] std::size_t probe(const KeySummary& key, const Equal& equal) const noexcept {
    const Slot* const slots = this->slots();
    const bool text = key.isText();
    const bool decidesAlone = key.decidesAlone();
    for (std::size_t slot = key.hash & mask_;; slot = (slot + 1) & mask_) {
      const std::uint64_t tag = slots[slot].tag;
      if (tag == 0) return slot;
      if (((tag ^ key.tag) & kFingerprintMask) != 0 || tag == kRemoved) continue;
      if (text && (tag & kLengthMask) != kOtherKey) {
        // Two strings of class NSString itself: equal only with the same length and prefix.
        if ((tag & kLengthMask) != (key.tag & kLengthMask) || slots[slot].prefix != key.prefix) continue;
        if (decidesAlone) return slot;
      }
      if (equal(*slots[slot].key)) return slot;
    }
  }

  // Asks the processor to load the first slot a probe for the key reads: filling a large index
  // meets a cache miss per key otherwise.
  void prefetch(const KeySummary& key) const noexcept { __builtin_prefetch(&slots()[key.hash & mask_], 1); }

  // Whether a slot that probe() answered is free (the key is not there).
  [[nodiscard]] bool isFree(std::size_t slot) const noexcept { return slots()[slot].tag == 0; }
  // The entry position and the object held by a slot find() or probe() answered (not a free one).
  [[nodiscard]] std::size_t positionAt(std::size_t slot) const noexcept { return positionIn(slots()[slot].tag); }
  [[nodiscard]] NSObject* objectAt(std::size_t slot) const noexcept { return slots()[slot].object; }
  // Records the entry at that position, whose key is summarised, in the slot: a free one that
  // probe() answered.
  void place(std::size_t slot, const KeySummary& key, std::size_t position, const Entry& entry) noexcept {
    slots()[slot] = {key.tag | (position + 1), key.prefix, entry.first.get(), entry.second.get()};
  }
  // Frees every slot, then records each of these entries, whose keys are distinct and not nil.
  void refill(std::span<const Entry> entries) noexcept;
  // Records the entry's new object.
  void replaceObject(std::size_t slot, NSObject* object) noexcept { slots()[slot].object = object; }
  // Marks the slot's entry removed: probes go on past it.
  void remove(std::size_t slot) noexcept { slots()[slot].tag = kRemoved; }

 private:
  friend struct KeySummary;
  // Tag bits: the fingerprint (top 16 bits of the mixed hash, which no table uses to choose a slot:
  // it would need 2^48 slots), the text length, then the position plus one (40 bits: up to
  // kMostEntries, whose entries alone would take 16 TiB).
  static constexpr unsigned kPositionBits = 40;
  static constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << kPositionBits) - 1;
  static constexpr std::uint64_t kLengthMask = std::uint64_t{0xFF} << kPositionBits;
  static constexpr std::uint64_t kFingerprintMask = ~std::uint64_t{0} << 48;
  // The length field of a key that is not a string of class NSString itself, and the largest length
  // recorded as is (longer texts are recorded as kLongText).
  static constexpr std::uint64_t kOtherKey = kLengthMask;
  static constexpr std::uint64_t kLongText = 0xFE;
  static constexpr std::uint64_t kRemoved = ~std::uint64_t{0};

  explicit DictionaryIndex(std::size_t slotCount) noexcept : mask_(slotCount - 1) {}
  [[nodiscard]] static std::size_t positionIn(std::uint64_t tag) noexcept {
    return static_cast<std::size_t>((tag & kPositionMask) - 1);
  }
  [[nodiscard]] Slot* slots() noexcept { return reinterpret_cast<Slot*>(this + 1); }
  [[nodiscard]] const Slot* slots() const noexcept { return reinterpret_cast<const Slot*>(this + 1); }

  // The slots follow the 32-byte header in the same allocation, which is aligned to a cache line so
  // that no slot straddles two.
  std::size_t mask_;
};

// The first 8 bytes of the text as memcpy would place them, the rest zero: on a little-endian
// processor by fixed-size loads (which the compiler keeps inline, unlike a copy of variable length)
// that stay within the text.
inline std::uint64_t textPrefix(std::string_view text) noexcept {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if constexpr (std::endian::native != std::endian::little) {
    std::uint64_t prefix = 0;
    std::memcpy(&prefix, bytes, std::min<std::size_t>(size, sizeof prefix));
    return prefix;
  }
  auto load = [bytes]<class Word>(Word, std::size_t at) {
    Word word;
    std::memcpy(&word, bytes + at, sizeof word);
    return std::uint64_t{word};
  };
  if (size >= 8) return load(std::uint64_t{}, 0);
  if (size >= 4) return load(std::uint32_t{}, 0) | load(std::uint32_t{}, size - 4) << (8 * (size - 4));
  if (size == 0) return 0;
  return load(std::uint8_t{}, 0) | load(std::uint8_t{}, size / 2) << (8 * (size / 2)) |
         load(std::uint8_t{}, size - 1) << (8 * (size - 1));
}

inline KeySummary KeySummary::ofText(std::string_view text, std::size_t hash) noexcept {
  KeySummary summary;
  summary.hash = hash;
  const std::uint64_t length = std::min<std::uint64_t>(text.size(), DictionaryIndex::kLongText);
  summary.tag = (hash & DictionaryIndex::kFingerprintMask) | (length << DictionaryIndex::kPositionBits);
  summary.prefix = textPrefix(text);
  return summary;
}

inline KeySummary KeySummary::of(const NSObject& key) noexcept {
  if (&typeid(key) == &typeid(NSString)) {
    const auto& text = static_cast<const NSString&>(key);
    return ofText(text.view(), mixedHash(text.NSString::hash()));
  }
  KeySummary summary;
  summary.hash = mixedHash(key.hash());
  summary.tag = (summary.hash & DictionaryIndex::kFingerprintMask) | DictionaryIndex::kOtherKey;
  return summary;
}

inline bool KeySummary::isText() const noexcept {
  return (tag & DictionaryIndex::kLengthMask) != DictionaryIndex::kOtherKey;
}

inline bool KeySummary::decidesAlone() const noexcept {
  return (tag & DictionaryIndex::kLengthMask) <= (std::uint64_t{sizeof prefix} << DictionaryIndex::kPositionBits);
}

}  // namespace Vestiquarion_macOS::platform::internal
