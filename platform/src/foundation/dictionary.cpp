/*
 * Keeps key-value pairs in a vector in insertion order and finds them by walking it or, in larger
 * dictionaries, through an open-addressed hash table of positions into it. Construction, setEntry
 * and removeEntry keep the two in step; lookups, changes and equality go through positionOf, which
 * reports a missing key as the entry count. The runtime descriptions publish both classes by name
 * and route selectors to the same C++ methods.
 */
#include "platform/foundation/dictionary.hpp"

#include <bit>

#include "foundation/class_object.hpp"
#include "foundation/collection_description.hpp"
#include "foundation/collection_equality.hpp"
#include "platform/foundation/null.hpp"
#include "platform/runtime/records.hpp"

namespace platform {

namespace {

unsigned long long countImplementation(Ref<NSDictionary> self, SEL) { return self->count(); }
id objectForKeyImplementation(Ref<NSDictionary> self, SEL, id key) { return self->objectForKey(key); }
void setObjectForKeyImplementation(Ref<NSMutableDictionary> self, SEL, id object, id key) {
  self->setObjectForKey(std::move(object), std::move(key));
}
void removeObjectForKeyImplementation(Ref<NSMutableDictionary> self, SEL, id key) { self->removeObjectForKey(key); }

constexpr runtime::MethodDescription kDictionaryMethods[] = {
    runtime::method<&countImplementation>("count"),
    runtime::method<&objectForKeyImplementation>("objectForKey:"),
};
constexpr runtime::ClassDescription kNSDictionary{
    .name = "NSDictionary",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSDictionary>(); },
    .instanceMethods = kDictionaryMethods,
};
PLATFORM_PUBLISH_CLASS(kNSDictionary);

constexpr runtime::MethodDescription kMutableDictionaryMethods[] = {
    runtime::method<&setObjectForKeyImplementation>("setObject:forKey:"),
    runtime::method<&removeObjectForKeyImplementation>("removeObjectForKey:"),
};
constexpr runtime::ClassDescription kNSMutableDictionary{
    .name = "NSMutableDictionary",
    .superclass = "NSDictionary",
    .allocate = []() -> id { return make<NSMutableDictionary>(); },
    .instanceMethods = kMutableDictionaryMethods,
};
PLATFORM_PUBLISH_CLASS(kNSMutableDictionary);

}  // namespace

NSDictionary::NSDictionary(std::vector<Entry> entries) : entries_(std::move(entries)) {
  // The entries are taken over and compacted in place: nil keys go, and of duplicate keys the last
  // value stays at the first key's place.
  const bool indexed = entries_.size() > kSearchedInOrder;
  // A slot holds a position plus one, and 0 marks it empty. Twenty entries give 40, rounded up to
  // 64 slots: the power of two lets a mask pick the slot, and a table at most half full guarantees
  // that a probe meets an empty slot and ends.
  if (indexed) slots_.assign(std::bit_ceil(2 * entries_.size()), 0);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto& [key, object] = entries_[i];
    if (!key) continue;
    if (!object) object = NSNull::null();
    std::size_t position = kept;
    if (indexed) {
      // For a new key this records kept before the entry has moved there, so the move below has to
      // happen before the next key is probed.
      position = indexPosition(key, kept);
    } else {
      for (std::size_t j = 0; j < kept; ++j) {
        if (ObjectEqual{}(entries_[j].first, key)) {
          position = j;
          break;
        }
      }
    }
    // With keys A, nil, B, A: A stays at 0, nil is skipped, B moves from 2 to 1, and the last A
    // only replaces the value at 0.
    if (position != kept) {
      entries_[position].second = std::move(object);
    } else {
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
    }
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}
NSDictionary::~NSDictionary() = default;

Ref<NSDictionary> NSDictionary::dictionary() { return make<NSDictionary>(); }

Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(std::span<const id> objects, std::span<const id> keys) {
  std::vector<Entry> entries;
  // Stops at the shorter span: three objects with two keys make two entries.
  for (std::size_t i = 0; i < objects.size() && i < keys.size(); ++i) entries.emplace_back(keys[i], objects[i]);
  return make<NSDictionary>(std::move(entries));
}

Ref<NSDictionary> NSDictionary::dictionaryWithEntries(std::initializer_list<Entry> entries) {
  return make<NSDictionary>(std::vector<Entry>(entries));
}

Ref<NSDictionary> NSDictionary::dictionaryWithDictionary(const NSDictionary& other) {
  return make<NSDictionary>(std::vector<Entry>(other.entries_.begin(), other.entries_.end()));
}

std::size_t NSDictionary::positionOf(const id& key) const noexcept {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (ObjectEqual{}(entries_[i].first, key)) return i;
    }
    return entries_.size();
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = ObjectHash{}(key) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == 0) return entries_.size();
    if (ObjectEqual{}(entries_[slots_[slot] - 1].first, key)) return slots_[slot] - 1;
  }
}

// Returns the position of an equal key if the table has one; otherwise claims the first empty slot
// for the given position and returns that. Needs a table that is not empty.
std::size_t NSDictionary::indexPosition(const id& key, std::size_t position) noexcept {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = ObjectHash{}(key) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == 0) {
      slots_[slot] = position + 1;
      return position;
    }
    if (ObjectEqual{}(entries_[slots_[slot] - 1].first, key)) return slots_[slot] - 1;
  }
}

void NSDictionary::rebuildIndex() {
  // Clearing first also covers a failed allocation below: with no slots, positionOf falls back to
  // walking the entries and still finds every key.
  slots_.clear();
  if (entries_.size() <= kSearchedInOrder) return;
  slots_.assign(std::bit_ceil(2 * entries_.size()), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) indexPosition(entries_[i].first, i);
}

id NSDictionary::objectForKey(const id& key) const {
  if (!key) return nullptr;
  const std::size_t position = positionOf(key);
  return position == entries_.size() ? nullptr : entries_[position].second;
}

std::vector<id> NSDictionary::allKeys() const {
  std::vector<id> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  return keys;
}

std::vector<id> NSDictionary::allValues() const {
  std::vector<id> values;
  values.reserve(entries_.size());
  for (const auto& entry : entries_) values.push_back(entry.second);
  return values;
}

void NSDictionary::setEntry(id key, id object) {
  if (!key) return;
  if (!object) object = NSNull::null();
  if (const std::size_t position = positionOf(key); position != entries_.size()) {
    entries_[position].second = std::move(object);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(object));
  // The new entry fits the present table while that stays at most half full: 64 slots serve up to
  // 32 entries, and the 33rd causes a rebuild with 128. A dictionary without a table gets one once
  // it outgrows kSearchedInOrder.
  if (!slots_.empty() && 2 * entries_.size() <= slots_.size()) {
    indexPosition(entries_.back().first, entries_.size() - 1);
  } else if (entries_.size() > kSearchedInOrder) {
    rebuildIndex();
  }
}

void NSDictionary::removeEntry(const id& key) {
  if (!key) return;
  const std::size_t position = positionOf(key);
  if (position == entries_.size()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  // Erasing shifts every later entry down by one, so the recorded positions are stale and the
  // whole table is made again; a removal therefore costs time linear in the count.
  rebuildIndex();
}

void NSDictionary::removeAllEntries() noexcept {
  slots_.clear();
  entries_.clear();
}

std::string NSDictionary::description() const {
  return internal::collectionDescription(this);
}

bool NSDictionary::isEqual(const NSObject* other) const noexcept {
  const auto* dictionary = dynamic_cast<const NSDictionary*>(other);
  if (dictionary == nullptr || dictionary->count() != count()) return false;
  if (dictionary == this) return true;
  internal::NestedComparison step(this, dictionary);
  if (step.decided()) return *step.decided();
  // Order does not matter. As the counts match and keys within a dictionary are distinct, finding
  // each of this one's keys in the other is enough; no search the other way is needed.
  for (const auto& [key, object] : entries_) {
    const std::size_t position = dictionary->positionOf(key);
    if (position == dictionary->entries_.size() || !ObjectEqual{}(object, dictionary->entries_[position].second)) {
      return step.finish(false);
    }
  }
  return step.finish(true);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSDictionary)

NSMutableDictionary::~NSMutableDictionary() = default;

Ref<NSMutableDictionary> NSMutableDictionary::dictionary() { return make<NSMutableDictionary>(); }

Ref<NSMutableDictionary> NSMutableDictionary::dictionaryWithDictionary(const NSDictionary& other) {
  return make<NSMutableDictionary>(std::vector<Entry>(other.entries().begin(), other.entries().end()));
}

// A nil object removes the key here, whereas the constructor stores NSNull for it.
void NSMutableDictionary::setObjectForKey(id object, id key) {
  if (!object) {
    removeEntry(key);
  } else {
    setEntry(std::move(key), std::move(object));
  }
}

void NSMutableDictionary::removeObjectForKey(const id& key) { removeEntry(key); }

void NSMutableDictionary::removeAllObjects() noexcept { removeAllEntries(); }

Ref<NSDictionary> NSMutableDictionary::copy() const { return NSDictionary::dictionaryWithDictionary(*this); }

PLATFORM_DEFINE_CLASS_OBJECT(NSMutableDictionary)

}  // namespace platform
