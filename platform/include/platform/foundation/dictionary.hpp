#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/object.hpp"

namespace platform {

// Hashing and equality of objects as dictionary keys: by `hash()` and `isEqual()`.
struct ObjectHash {
  std::size_t operator()(const id& object) const noexcept { return object ? object->hash() : 0; }
};
struct ObjectEqual {
  bool operator()(const id& a, const id& b) const noexcept {
    return a == b || (a && b && a->isEqual(b.get()));
  }
};

// An immutable map from keys to objects, keys compared with isEqual. It keeps its entries in the
// order they were first given, so printing and iteration are repeatable. Nil keys are skipped and
// nil values kept as NSNull; of duplicate keys the last value wins, at the first key's place.
class PLATFORM_EXPORT NSDictionary : public NSObject {
 public:
  static constexpr std::string_view kClassName = "NSDictionary";
  using Entry = std::pair<id, id>;

  explicit NSDictionary(std::vector<Entry> entries = {});

  [[nodiscard]] static Ref<NSDictionary> dictionary();
  // Pairs objects[i] with keys[i]; extra objects or keys are ignored.
  [[nodiscard]] static Ref<NSDictionary> dictionaryWithObjectsForKeys(std::span<const id> objects,
                                                                      std::span<const id> keys);
  [[nodiscard]] static Ref<NSDictionary> dictionaryWithEntries(std::initializer_list<Entry> entries);
  [[nodiscard]] static Ref<NSDictionary> dictionaryWithDictionary(const NSDictionary& other);

  [[nodiscard]] std::size_t count() const noexcept { return entries_.size(); }
  // The object for the key, or nil.
  [[nodiscard]] id objectForKey(const id& key) const;
  [[nodiscard]] std::vector<id> allKeys() const;
  [[nodiscard]] std::vector<id> allValues() const;
  // Key and object pairs in the dictionary's order.
  [[nodiscard]] std::span<const Entry> entries() const noexcept { return entries_; }
  [[nodiscard]] auto begin() const noexcept { return entries_.begin(); }
  [[nodiscard]] auto end() const noexcept { return entries_.end(); }

  // "{\n    key = value;\n}" as the platform prints dictionaries; cycles, depth and length are
  // bounded as for NSArray.
  [[nodiscard]] std::string description() const override;
  // Equal to a dictionary with equal keys holding equal objects, whatever the order; cycles,
  // shared sub-trees and depth are met as NSArray's equality meets them.
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override { return entries_.size(); }

  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSDictionary() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

  void setEntry(id key, id object);
  void removeEntry(const id& key);
  void removeAllEntries() noexcept;

 private:
  // Up to this many entries a search in order is quicker than hashing, and the index stays empty.
  static constexpr std::size_t kSearchedInOrder = 8;

  // The position of the key's entry, or count() when there is none.
  [[nodiscard]] std::size_t positionOf(const id& key) const noexcept;
  // The position of an entry with an equal key, or `position` after recording it there.
  std::size_t indexPosition(const id& key, std::size_t position) noexcept;
  // Makes the index again for the current entries (empty for a few of them).
  void rebuildIndex();

  std::vector<Entry> entries_;
  // Open addressing with linear probing over a power-of-two table at most half full: each slot holds
  // an entry's position plus one, or 0 when free. No node allocations, one hash per key and look-up.
  std::vector<std::size_t> slots_;
};

// A dictionary that can change. Its owner serialises changes; readers on other threads must not
// overlap them.
class PLATFORM_EXPORT NSMutableDictionary : public NSDictionary {
 public:
  static constexpr std::string_view kClassName = "NSMutableDictionary";

  using NSDictionary::NSDictionary;

  [[nodiscard]] static Ref<NSMutableDictionary> dictionary();
  [[nodiscard]] static Ref<NSMutableDictionary> dictionaryWithDictionary(const NSDictionary& other);

  // Sets or replaces the key's object; a nil object removes the key, a nil key is ignored.
  void setObjectForKey(id object, id key);
  void removeObjectForKey(const id& key);
  void removeAllObjects() noexcept;

  // An immutable copy of the current entries.
  [[nodiscard]] Ref<NSDictionary> copy() const;

  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSMutableDictionary() override;
  [[nodiscard]] Class naturalClass() const noexcept override;
};

}  // namespace platform
