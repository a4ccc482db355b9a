#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"
#include "foundation/collections/collection_description.hpp"
#include "foundation/collections/collection_equality.hpp"
#include "foundation/collections/dictionary_index.hpp"
#include "foundation/objects/class_object.hpp"

namespace Vestiquarion_macOS::platform {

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

namespace {

using internal::DictionaryIndex;
using internal::KeySummary;

// Whether a dictionary key equals the key sought: the same object, two strings of class NSString
// itself with the same bytes (compared without the virtual isEqual), or two that are isEqual.
bool sameKey(const NSObject& candidate, const NSObject& key) noexcept {
  if (&candidate == &key) return true;
  if (&typeid(candidate) == &typeid(NSString) && &typeid(key) == &typeid(NSString)) {
    return static_cast<const NSString&>(candidate).view() == static_cast<const NSString&>(key).view();
  }
  return candidate.isEqual(&key);
}

// Whether a dictionary key is a string with exactly this text.
bool hasText(const NSObject& candidate, std::string_view text) noexcept {
  const auto* string = objectAs<const NSString>(&candidate);
  return string != nullptr && string->view() == text;
}

}  // namespace

struct NSDictionary::OwnedEntries {
  std::vector<Entry> entries;
};

NSDictionary::NSDictionary(std::vector<Entry> entries) {
  if (entries.empty()) return;
  OwnedEntries& vectors = owned();
  vectors.entries = std::move(entries);
  refreshViews();
  if (entries_.size() > kSearchedInOrder) {
    index_ = DictionaryIndex::make(entries_.size());
    if (index_ == nullptr) throw std::bad_alloc();
  }
  vectors.entries.erase(vectors.entries.begin() + static_cast<std::ptrdiff_t>(compactEntries()), vectors.entries.end());
  refreshViews();
}

NSDictionary::OwnedEntries& NSDictionary::owned() const {
  if (!owned_) owned_ = std::make_unique<OwnedEntries>();
  return *owned_;
}

void NSDictionary::refreshViews() const noexcept { entries_ = owned_->entries; }

std::size_t NSDictionary::roomFor(std::size_t entryCount) noexcept { return entryCount * sizeof(Entry); }

NSDictionary::NSDictionary(std::byte* room, std::size_t, Open) noexcept : entries_(reinterpret_cast<Entry*>(room), 0) {}

void NSDictionary::finishPlaced(PlacedKeys keys) noexcept {
  if (keys == PlacedKeys::distinct) {
    count_ = entries_.size();
    if (count_ > kSearchedInOrder) indexState_.store(kIndexUnbuilt, std::memory_order_relaxed);
    return;
  }
  // Without memory for an index the duplicates are found by searching in order, and the index is
  // left for the first look-up to build.
  if (entries_.size() > kSearchedInOrder) index_ = DictionaryIndex::make(entries_.size());
  const std::size_t kept = compactEntries();
  std::destroy(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
  entries_ = entries_.first(kept);
  if (index_ == nullptr && kept > kSearchedInOrder) indexState_.store(kIndexUnbuilt, std::memory_order_relaxed);
}

// The entries are compacted in place: nil keys go, and of duplicate keys the last value stays at
// the first key's place.
std::size_t NSDictionary::compactEntries() noexcept {
  // The keys are summarised kAhead entries before their turn, and their first slots fetched then.
  constexpr std::size_t kAhead = 8;
  KeySummary ahead[kAhead];
  auto summariseAhead = [&](std::size_t i) {
    if (i >= entries_.size() || !entries_[i].first) return;
    ahead[i % kAhead] = KeySummary::of(*entries_[i].first);
    index_->prefetch(ahead[i % kAhead]);
  };
  if (index_ != nullptr) {
    for (std::size_t i = 0; i < kAhead; ++i) summariseAhead(i);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // References rather than a structured binding: the lambda below captures them, which C++20
    // allows for bindings but clang 14 does not yet.
    id& key = entries_[i].first;
    id& object = entries_[i].second;
    KeySummary summary;
    if (index_ != nullptr) {
      summary = ahead[i % kAhead];
      summariseAhead(i + kAhead);
    }
    if (!key) continue;
    if (!object) object = NSNull::null();
    std::size_t position = kept;
    if (index_ != nullptr) {
      const std::size_t slot =
          index_->probe(summary, [&](const NSObject& candidate) { return sameKey(candidate, *key); });
      if (index_->isFree(slot)) {
        index_->place(slot, summary, kept, entries_[i]);
      } else {
        position = index_->positionAt(slot);
        index_->replaceObject(slot, object.get());
      }
    } else {
      for (std::size_t j = 0; j < kept; ++j) {
        if (sameKey(*entries_[j].first, *key)) {
          position = j;
          break;
        }
      }
    }
    if (position != kept) {
      entries_[position].second = std::move(object);
    } else {
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
    }
  }
  count_ = kept;
  return kept;
}

NSDictionary::~NSDictionary() {
  dropCompanion();
  DictionaryIndex::destroy(index_);
  if (!owned_) std::destroy(entries_.begin(), entries_.end());
}

id internal::DictionaryCompanion::of(const NSDictionary& dictionary) noexcept {
  return id(dictionary.companion_.load(std::memory_order_acquire));
}

id internal::DictionaryCompanion::keep(const NSDictionary& dictionary, id object) noexcept {
  if (!object) return of(dictionary);
  NSObject* expected = nullptr;
  object->retain();
  if (dictionary.companion_.compare_exchange_strong(expected, object.get(), std::memory_order_acq_rel,
                                                    std::memory_order_acquire)) {
    return object;
  }
  object->release();
  return id(expected);
}

void NSDictionary::dropCompanion() noexcept {
  // Nothing is kept while the dictionary changes or dies, so a dictionary without a companion,
  // which is most of them, needs no exchange.
  if (companion_.load(std::memory_order_acquire) == nullptr) return;
  if (NSObject* object = companion_.exchange(nullptr, std::memory_order_acq_rel)) object->release();
}

Ref<NSDictionary> NSDictionary::dictionary() { return make<NSDictionary>(); }

Ref<NSDictionary> NSDictionary::dictionaryWithObjectsForKeys(std::span<const id> objects, std::span<const id> keys) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < objects.size() && i < keys.size(); ++i) entries.emplace_back(keys[i], objects[i]);
  return make<NSDictionary>(std::move(entries));
}

Ref<NSDictionary> NSDictionary::dictionaryWithEntries(std::initializer_list<Entry> entries) {
  return make<NSDictionary>(std::vector<Entry>(entries));
}

Ref<NSDictionary> NSDictionary::dictionaryWithDictionary(const NSDictionary& other) {
  const auto entries = other.entries();
  return make<NSDictionary>(std::vector<Entry>(entries.begin(), entries.end()));
}

namespace {

// Held on one dictionary while its holes are closed, and by look-ups in it while it has holes, so
// that its readers on many threads never see the entries move. Each dictionary has its own (one flag
// beside its other states); readers of dictionaries without holes never take it, and those of
// different dictionaries never wait for each other.
class HolesGuard {
 public:
  // The flag is 0 when free, kHeld when held, kWaitedFor when held and another thread may wait: only
  // then does releasing it wake a waiter, so that an uncontended guard touches nothing shared.
  explicit HolesGuard(std::atomic<unsigned char>& flag) noexcept : flag_(flag) {
    unsigned char seen = 0;
    if (flag_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire)) return;
    if (seen != kWaitedFor) seen = flag_.exchange(kWaitedFor, std::memory_order_acquire);
    while (seen != 0) {
      flag_.wait(kWaitedFor, std::memory_order_relaxed);
      seen = flag_.exchange(kWaitedFor, std::memory_order_acquire);
    }
  }
  HolesGuard(const HolesGuard&) = delete;
  HolesGuard& operator=(const HolesGuard&) = delete;
  ~HolesGuard() {
    if (flag_.exchange(0, std::memory_order_release) == kWaitedFor) flag_.notify_one();
  }

 private:
  static constexpr unsigned char kHeld = 1;
  static constexpr unsigned char kWaitedFor = 2;
  std::atomic<unsigned char>& flag_;
};

}  // namespace

void NSDictionary::closeHoles() const noexcept {
  // Closing moves entries in place, so it allocates nothing and cannot fail. Look-ups in the index
  // never read the entries, so they go on meanwhile; the positions the index holds are brought up to
  // date by the next change (see refreshPositions), on the thread that changes the dictionary.
  const HolesGuard guard(holesBusy_);
  if (holes_.load(std::memory_order_relaxed) == 0) return;
  std::erase_if(owned_->entries, [](const Entry& entry) { return !entry.first; });
  refreshViews();
  if (index_ != nullptr) positionsMoved_.store(true, std::memory_order_relaxed);
  holes_.store(0, std::memory_order_release);
}

void NSDictionary::refreshPositions() noexcept {
  if (!positionsMoved_.load(std::memory_order_relaxed)) return;
  index_->refill(entries_);
  positionsMoved_.store(false, std::memory_order_relaxed);
}

unsigned char NSDictionary::workOutKeyTraits() const noexcept {
  unsigned char traits = kKeyTraitsKnown | kOnlyTextKeys | kOnlyASCIITextKeys;
  for (const auto& [key, object] : entries()) {
    const auto* text = objectAs<const NSString>(key.get());
    if (text == nullptr) {
      traits = kKeyTraitsKnown;
      break;
    }
    if (!unicode::isASCII(text->view())) traits &= static_cast<unsigned char>(~kOnlyASCIITextKeys);
  }
  keyTraits_.store(traits, std::memory_order_relaxed);
  return traits;
}

const DictionaryIndex* NSDictionary::buildIndex() const noexcept {
  unsigned char state = kIndexUnbuilt;
  if (!indexState_.compare_exchange_strong(state, kIndexBuilding, std::memory_order_acquire)) {
    return state == kIndexReady ? index_ : nullptr;
  }
  // Without memory for an index, look-ups go on searching in order and a later one tries again.
  DictionaryIndex* index = DictionaryIndex::make(entries_.size());
  if (index == nullptr) {
    indexState_.store(kIndexUnbuilt, std::memory_order_release);
    return nullptr;
  }
  index->refill(entries_);
  index_ = index;
  indexState_.store(kIndexReady, std::memory_order_release);
  return index;
}

std::size_t NSDictionary::positionInOrder(const id& key) const noexcept {
  // Holes have a nil key, which no key equals.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first && sameKey(*entries_[i].first, *key)) return i;
  }
  return entries_.size();
}

NSObject* NSDictionary::objectOf(const id& key) const noexcept {
  if (const DictionaryIndex* const index = this->index()) {
    const std::size_t slot =
        index->find(KeySummary::of(*key), [&](const NSObject& candidate) { return sameKey(candidate, *key); });
    return slot == DictionaryIndex::kNotFound ? nullptr : index->objectAt(slot);
  }
  return inOrderBesideHoles([&]() -> NSObject* {
    const std::size_t position = positionInOrder(key);
    return position == entries_.size() ? nullptr : entries_[position].second.get();
  });
}

NSObject* NSDictionary::objectOfText(std::string_view key) const noexcept {
  if (const DictionaryIndex* const index = this->index()) {
    const std::size_t slot =
        index->find(KeySummary::ofText(key), [&](const NSObject& candidate) { return hasText(candidate, key); });
    return slot == DictionaryIndex::kNotFound ? nullptr : index->objectAt(slot);
  }
  return inOrderBesideHoles([&]() -> NSObject* {
    for (const auto& [candidate, object] : entries_) {
      if (candidate && hasText(*candidate, key)) return object.get();
    }
    return nullptr;
  });
}

void NSDictionary::reindex(std::size_t entryCount) {
  DictionaryIndex* const index = DictionaryIndex::make(entryCount);
  if (index == nullptr) throw std::bad_alloc();
  index->refill(entries_);
  DictionaryIndex::destroy(index_);
  index_ = index;
  positionsMoved_.store(false, std::memory_order_relaxed);
}

template <class LookUp>
NSObject* NSDictionary::inOrderBesideHoles(const LookUp& lookUp) const noexcept {
  if (holes_.load(std::memory_order_acquire) == 0) return lookUp();
  const HolesGuard guard(holesBusy_);
  return lookUp();
}

NSObject* NSDictionary::borrowedObjectForKey(const id& key) const noexcept { return key ? objectOf(key) : nullptr; }

id NSDictionary::objectForKey(const id& key) const { return id(borrowedObjectForKey(key)); }

NSObject* NSDictionary::borrowedObjectForTextKey(std::string_view key) const noexcept { return objectOfText(key); }

id NSDictionary::objectForTextKey(std::string_view key) const noexcept { return id(borrowedObjectForTextKey(key)); }

std::vector<id> NSDictionary::allKeys() const {
  std::vector<id> keys;
  keys.reserve(count());
  for (const auto& entry : entries()) keys.push_back(entry.first);
  return keys;
}

std::vector<id> NSDictionary::allValues() const {
  std::vector<id> values;
  values.reserve(count());
  for (const auto& entry : entries()) values.push_back(entry.second);
  return values;
}

void NSDictionary::setEntry(id key, id object) {
  if (!key) return;
  if (!object) object = NSNull::null();
  dropCompanion();
  refreshPositions();
  // One hash and one probe: a new key goes to the free slot where the probe for it ended.
  const DictionaryIndex* const index = this->index();
  KeySummary summary;
  std::size_t slot = 0;
  std::size_t position = entries_.size();
  if (index == nullptr) {
    position = positionInOrder(key);
  } else {
    summary = KeySummary::of(*key);
    slot = index->probe(summary, [&](const NSObject& candidate) { return sameKey(candidate, *key); });
    if (!index->isFree(slot)) position = index->positionAt(slot);
  }
  if (position != entries_.size()) {
    entries_[position].second = std::move(object);
    if (index != nullptr) index_->replaceObject(slot, entries_[position].second.get());
    return;
  }
  if (entries_.size() >= DictionaryIndex::kMostEntries) throw std::length_error("NSDictionary: too many entries");
  // Holes count as taken slots until they are closed.
  if (index != nullptr && index->fits(entries_.size() + 1)) {
    owned().entries.emplace_back(std::move(key), std::move(object));
    refreshViews();
    index_->place(slot, summary, entries_.size() - 1, entries_.back());
  } else {
    settle();
    owned().entries.emplace_back(std::move(key), std::move(object));
    refreshViews();
    if (index_ != nullptr || entries_.size() > kSearchedInOrder) reindex(entries_.size());
  }
  keyTraits_.store(0, std::memory_order_relaxed);
  ++count_;
}

void NSDictionary::removeEntry(const id& key) {
  if (!key) return;
  refreshPositions();
  // One probe finds both the entry and its slot.
  const DictionaryIndex* const index = this->index();
  std::size_t slot = DictionaryIndex::kNotFound;
  std::size_t position = entries_.size();
  if (index == nullptr) {
    position = positionInOrder(key);
  } else {
    slot = index->find(KeySummary::of(*key), [&](const NSObject& candidate) { return sameKey(candidate, *key); });
    if (slot != DictionaryIndex::kNotFound) position = index->positionAt(slot);
  }
  if (position == entries_.size()) return;
  dropCompanion();
  if (slot != DictionaryIndex::kNotFound) index_->remove(slot);
  entries_[position] = Entry();
  --count_;
  keyTraits_.store(0, std::memory_order_relaxed);
  // Closing the holes once they outnumber the entries keeps removals linear overall.
  const std::size_t holes = holes_.load(std::memory_order_relaxed) + 1;
  holes_.store(holes, std::memory_order_release);
  if (2 * holes > entries_.size()) closeHoles();
}

void NSDictionary::removeAllEntries() noexcept {
  dropCompanion();
  if (owned_) {
    owned_->entries.clear();
    refreshViews();
  }
  DictionaryIndex::destroy(index_);
  index_ = nullptr;
  positionsMoved_.store(false, std::memory_order_relaxed);
  count_ = 0;
  holes_.store(0, std::memory_order_release);
  keyTraits_.store(0, std::memory_order_relaxed);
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
  dictionary->settle();
  for (const auto& [key, object] : entries()) {
    const NSObject* const found = dictionary->borrowedObjectForKey(key);
    if (found == nullptr || !(found == object.get() || object->isEqual(found))) return step.finish(false);
  }
  return step.finish(true);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSDictionary)

NSMutableDictionary::~NSMutableDictionary() = default;

Ref<NSMutableDictionary> NSMutableDictionary::dictionary() { return make<NSMutableDictionary>(); }

Ref<NSMutableDictionary> NSMutableDictionary::dictionaryWithDictionary(const NSDictionary& other) {
  return make<NSMutableDictionary>(std::vector<Entry>(other.entries().begin(), other.entries().end()));
}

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

Ref<NSDictionary> immutableCopy(const Ref<NSDictionary>& dictionary) {
  if (!dictionary) return NSDictionary::dictionary();
  if (const auto* mutableDictionary = dynamic_cast<const NSMutableDictionary*>(dictionary.get())) {
    return mutableDictionary->copy();
  }
  return dictionary;
}

PLATFORM_DEFINE_CLASS_OBJECT(NSMutableDictionary)

}  // namespace Vestiquarion_macOS::platform
