#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

namespace internal {
class DictionaryIndex;
class DictionaryCompanion;
}  // namespace internal

// Spreads a hash over all its bits (the MurmurHash3 64-bit finaliser), so that keys whose hashes
// differ only in their high bits, such as the numbers i << 20, do not crowd into the few slots of a
// table that looks at the low bits.
[[nodiscard]] constexpr std::size_t mixedHash(std::size_t hash) noexcept {
  std::uint64_t value = hash;
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDULL;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53ULL;
  value ^= value >> 33;
  return static_cast<std::size_t>(value);
}

// Hashing and equality of objects as dictionary keys: by `hash()` (mixed) and `isEqual()`.
struct ObjectHash {
  // The mixed hash of the object, 0 for nil.
  std::size_t operator()(const id& object) const noexcept { return object ? mixedHash(object->hash()) : 0; }
};
// Equality of objects as dictionary keys: the same object, or two that are isEqual.
struct ObjectEqual {
  // The same object, or two that are isEqual.
  bool operator()(const id& a, const id& b) const noexcept {
    return a == b || (a && b && a->isEqual(b.get()));
  }
};

// An immutable map from keys to objects, keys compared with isEqual. It keeps its entries in the
// order they were first given, so printing and iteration are repeatable. Nil keys are skipped and
// nil values kept as NSNull; of duplicate keys the last value wins, at the first key's place.
class VESTIQUARION_PLATFORM_EXPORT NSDictionary : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSDictionary";
  using Entry = std::pair<id, id>;

  // The entries in this order (see above for nil and duplicate keys).
  explicit NSDictionary(std::vector<Entry> entries = {});

  // The empty dictionary.
  [[nodiscard]] static Ref<NSDictionary> dictionary();
  // Pairs objects[i] with keys[i]; extra objects or keys are ignored.
  [[nodiscard]] static Ref<NSDictionary> dictionaryWithObjectsForKeys(std::span<const id> objects,
                                                                      std::span<const id> keys);
  // A dictionary of these entries; a copy of another dictionary's entries.
  [[nodiscard]] static Ref<NSDictionary> dictionaryWithEntries(std::initializer_list<Entry> entries);
  [[nodiscard]] static Ref<NSDictionary> dictionaryWithDictionary(const NSDictionary& other);

  // The number of entries.
  [[nodiscard]] std::size_t count() const noexcept { return count_; }
  // The object for the key, or nil.
  [[nodiscard]] id objectForKey(const id& key) const;
  // The same object borrowed: no reference is taken, so it stays valid only while the dictionary
  // lives and does not change. For look-ups on a path where every reference count matters.
  // Example: const auto d = box(std::map<std::string, int>{{"name", 1}});
  //   const id key = NSString::stringWithUTF8String("name");
  //   assert(d->borrowedObjectForKey(key) == d->objectForKey(key).get());
  [[nodiscard]] NSObject* borrowedObjectForKey(const id& key) const noexcept;
  // The object under the NSString key with exactly this text (bytes compared), or nil; the same as
  // objectForKey with a string of the text, without making one. Constant time on average.
  // Example: const auto d = box(std::map<std::string, int>{{"name", 1}});
  //   assert(d->objectForTextKey("name") == d->objectForKey(NSString::stringWithUTF8String("name")));
  [[nodiscard]] id objectForTextKey(std::string_view key) const noexcept;
  // The same object borrowed, as borrowedObjectForKey lends it.
  [[nodiscard]] NSObject* borrowedObjectForTextKey(std::string_view key) const noexcept;
  // Whether every key is an NSString, and whether every key is an NSString of ASCII text; worked
  // out on first use and kept until the dictionary changes.
  [[nodiscard]] bool hasOnlyTextKeys() const noexcept { return (keyTraits() & kOnlyTextKeys) != 0; }
  [[nodiscard]] bool hasOnlyASCIITextKeys() const noexcept { return (keyTraits() & kOnlyASCIITextKeys) != 0; }
  [[nodiscard]] std::vector<id> allKeys() const;
  [[nodiscard]] std::vector<id> allValues() const;
  // Key and object pairs in the dictionary's order.
  [[nodiscard]] std::span<const Entry> entries() const noexcept {
    settle();
    return entries_;
  }
  [[nodiscard]] auto begin() const noexcept { return entries().begin(); }
  [[nodiscard]] auto end() const noexcept { return entries().end(); }

  // "{\n    key = value;\n}" as the platform prints dictionaries; cycles, depth and length are
  // bounded as for NSArray.
  [[nodiscard]] std::string description() const override;
  // Equal to a dictionary with equal keys holding equal objects, whatever the order; cycles,
  // shared sub-trees and depth are met as NSArray's equality meets them.
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override { return count(); }

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

  // The room that a dictionary of that many entries needs after it when it is placed in a chunk (its
  // index, made when first needed, is not in the room).
  [[nodiscard]] static std::size_t roomFor(std::size_t entryCount) noexcept;
  // Up to this many entries a search in order is quicker than hashing, and no index is made.
  static constexpr std::size_t kSearchedInOrder = 8;

 protected:
  ~NSDictionary() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

  // For subclasses that change: set or replace an entry, remove one, remove all.
  void setEntry(id key, id object);
  void removeEntry(const id& key);
  void removeAllEntries() noexcept;

 private:
  static constexpr unsigned char kKeyTraitsKnown = 1;
  static constexpr unsigned char kOnlyTextKeys = 2;
  static constexpr unsigned char kOnlyASCIITextKeys = 4;

  // Removals leave holes (entries with a nil key) that are closed up in one pass, when they come to
  // outnumber the entries or before anything reads the entries in order. Look-ups step over them
  // without closing them, so that removals and look-ups taken in turns stay linear; look-ups in the
  // index do not even wait while a reader closes them, since they never read the entries.
  void settle() const noexcept {
    if (holes_.load(std::memory_order_acquire) != 0) closeHoles();
  }
  void closeHoles() const noexcept;
  // Brings the positions in the index up to date after holes were closed; for the changing thread.
  void refreshPositions() noexcept;
  // A search in order, under the lock on holes while there are any.
  template <class LookUp>
  [[nodiscard]] NSObject* inOrderBesideHoles(const LookUp& lookUp) const noexcept;
  [[nodiscard]] unsigned char keyTraits() const noexcept {
    const unsigned char traits = keyTraits_.load(std::memory_order_relaxed);
    return traits != 0 ? traits : workOutKeyTraits();
  }
  [[nodiscard]] unsigned char workOutKeyTraits() const noexcept;
  // The position of the key's entry by a search in order, or entries_.size() when there is none.
  [[nodiscard]] std::size_t positionInOrder(const id& key) const noexcept;
  // The object under the key (not nil), or under a string key of that text; null when there is none.
  [[nodiscard]] NSObject* objectOf(const id& key) const noexcept;
  [[nodiscard]] NSObject* objectOfText(std::string_view key) const noexcept;
  // The index for look-ups, or null (search in order) for a few entries, or while a placed
  // dictionary's index is not built yet, which the first look-up that needs it does (see
  // indexState_).
  [[nodiscard]] const internal::DictionaryIndex* index() const noexcept {
    if (indexState_.load(std::memory_order_acquire) == kIndexReady) return index_;
    return buildIndex();
  }
  [[nodiscard]] const internal::DictionaryIndex* buildIndex() const noexcept;
  // Fills a new index for the current entries, which have no holes (none for a few entries).
  void reindex(std::size_t entryCount);
  // Drops nil keys and of duplicate keys keeps the first place and the last value, filling the
  // index (when there is one) as it goes; the count of entries kept.
  std::size_t compactEntries() noexcept;

  friend class internal::ObjectChunks;
  friend class internal::DictionaryCompanion;
  // A dictionary without entries whose room, which follows it, holds `capacity` entries (see
  // roomFor); internal::ObjectChunks adds the entries and then calls finishPlaced.
  struct Open {};
  NSDictionary(std::byte* room, std::size_t capacity, Open) noexcept;
  // What the maker of a placed dictionary promises of its keys beyond being strings of class
  // NSString itself: that no two are equal, or nothing more.
  enum class PlacedKeys { distinct, mayRepeat };
  // Makes the added entries the dictionary's. The caller promises keys that are all strings of class
  // NSString itself and non-nil objects, and what `keys` says.
  void finishPlaced(PlacedKeys keys) noexcept;

  struct OwnedEntries;
  // The vectors of a dictionary that changes, made when first needed.
  [[nodiscard]] OwnedEntries& owned() const;
  // Points entries_ at the owned vector again after it changed.
  void refreshViews() const noexcept;

  // The entries of a dictionary made from a vector, and of a mutable one once it has had an entry;
  // null for one placed in a chunk, whose entries are in the room after it.
  // Mutable only so that a reader may close the holes a removal left (under holesBusy_, see
  // closeHoles).
  mutable std::unique_ptr<OwnedEntries> owned_;
  // The entries in use: the vector above, or the room after the dictionary.
  mutable std::span<Entry> entries_;
  // The index over them (see internal::DictionaryIndex), owned by the dictionary; null while the
  // dictionary has never had more than kSearchedInOrder entries, and in a placed dictionary until a
  // look-up makes it. No node allocations, one hash per key and look-up.
  mutable internal::DictionaryIndex* index_ = nullptr;
  std::size_t count_ = 0;
  mutable std::atomic<std::size_t> holes_{0};
  mutable std::atomic<unsigned char> keyTraits_{0};
  // A placed dictionary of distinct keys leaves its index unmade until a look-up needs it, since
  // most dictionaries read from JSON are walked or never searched by key. One thread builds it
  // (kIndexBuilding) while others search in order; from kIndexReady on, index_ serves.
  static constexpr unsigned char kIndexReady = 0;
  static constexpr unsigned char kIndexUnbuilt = 1;
  static constexpr unsigned char kIndexBuilding = 2;
  mutable std::atomic<unsigned char> indexState_{kIndexReady};
  // This dictionary's own lock on its holes (see closeHoles): taken while a reader closes them, or
  // searches in order beside them.
  mutable std::atomic<unsigned char> holesBusy_{0};
  // Set when closing holes moved entries that the index holds the positions of (see
  // refreshPositions).
  mutable std::atomic<bool> positionsMoved_{false};
  // The object kept with the dictionary (see internal::DictionaryCompanion); holds a reference when
  // not null.
  mutable std::atomic<NSObject*> companion_{nullptr};
  void dropCompanion() noexcept;
};

namespace internal {

// The library's hook for an object worked out from a dictionary's entries and kept with it, such as
// an index of its own, so that it is made once for the dictionary rather than once per user.
class VESTIQUARION_PLATFORM_EXPORT DictionaryCompanion {
 public:
  // The object kept with the dictionary, or nil; a change of the dictionary drops it.
  [[nodiscard]] static id of(const NSDictionary& dictionary) noexcept;
  // Keeps the object unless one is kept already, and returns whichever is kept (the same to racing
  // callers).
  static id keep(const NSDictionary& dictionary, id object) noexcept;
};

}  // namespace internal

// A dictionary that can change. Its owner serialises changes; readers on other threads must not
// overlap them.
class VESTIQUARION_PLATFORM_EXPORT NSMutableDictionary : public NSDictionary {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSMutableDictionary";

  // Made as an NSDictionary is.
  using NSDictionary::NSDictionary;

  // An empty dictionary; a copy of another dictionary's entries.
  [[nodiscard]] static Ref<NSMutableDictionary> dictionary();
  [[nodiscard]] static Ref<NSMutableDictionary> dictionaryWithDictionary(const NSDictionary& other);

  // Sets or replaces the key's object; a nil object removes the key, a nil key is ignored.
  void setObjectForKey(id object, id key);
  // Removes the key's entry (nothing when there is none); removes all entries.
  void removeObjectForKey(const id& key);
  void removeAllObjects() noexcept;

  // An immutable copy of the current entries.
  [[nodiscard]] Ref<NSDictionary> copy() const;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSMutableDictionary() override;
  [[nodiscard]] Class naturalClass() const noexcept override;
};

// A dictionary that nothing can change, with the entries the given one has now: the dictionary
// itself when it is immutable already (sharing it is as good as a copy, as -copy answers on the
// platform), a copy of a mutable one, and an empty dictionary for nil.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Ref<NSDictionary> immutableCopy(const Ref<NSDictionary>& dictionary);

}  // namespace Vestiquarion_macOS::platform
