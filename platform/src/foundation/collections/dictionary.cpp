#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <typeinfo>

#include "foundation/objects/class_object.hpp"
#include "foundation/collections/collection_description.hpp"
#include "foundation/collections/collection_equality.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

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

// Each index slot holds the top 16 bits of its key's mixed hash beside the entry's position plus one
// (in the low 48 bits, more entries than memory can hold). A probe compares keys only where these
// bits match, so it rarely leaves the index for an entry, its key object and the key's text. The
// bits are ones that no table uses to choose a slot.
constexpr unsigned kPositionBits = 48;
constexpr std::size_t kPositionMask = (std::size_t{1} << kPositionBits) - 1;

constexpr std::size_t slotHolding(std::size_t hash, std::size_t position) noexcept {
  return (hash & ~kPositionMask) | (position + 1);
}
constexpr bool fingerprintMatches(std::size_t held, std::size_t hash) noexcept {
  return ((held ^ hash) & ~kPositionMask) == 0;
}
constexpr std::size_t positionIn(std::size_t held) noexcept { return (held & kPositionMask) - 1; }

}  // namespace

// Any objects are hashed and compared by their own hash and isEqual; strings of class NSString
// itself without asking through their class.
struct NSDictionary::AnyKeys {
  static std::size_t hash(const id& key) noexcept { return ObjectHash{}(key); }
  static bool equal(const id& a, const id& b) noexcept { return ObjectEqual{}(a, b); }
};
struct NSDictionary::StringKeys {
  static const NSString& text(const id& key) noexcept { return static_cast<const NSString&>(*key); }
  static std::size_t hash(const id& key) noexcept { return mixedHash(text(key).NSString::hash()); }
  static bool equal(const id& a, const id& b) noexcept { return a == b || text(a).view() == text(b).view(); }
};

struct NSDictionary::OwnedEntries {
  std::vector<Entry> entries;
  std::vector<std::size_t> slots;
};

NSDictionary::NSDictionary(std::vector<Entry> entries) {
  if (entries.empty()) return;
  OwnedEntries& vectors = owned();
  vectors.entries = std::move(entries);
  vectors.slots.assign(slotCountFor(vectors.entries.size()), 0);
  refreshViews();
  vectors.entries.erase(vectors.entries.begin() + static_cast<std::ptrdiff_t>(compactEntries()), vectors.entries.end());
  refreshViews();
}

NSDictionary::OwnedEntries& NSDictionary::owned() const {
  if (!owned_) owned_ = std::make_unique<OwnedEntries>();
  return *owned_;
}

void NSDictionary::refreshViews() const noexcept {
  entries_ = owned_->entries;
  slots_ = owned_->slots;
}

std::size_t NSDictionary::slotCountFor(std::size_t entryCount) noexcept {
  return entryCount > kSearchedInOrder ? std::bit_ceil(2 * entryCount) : 0;
}

std::size_t NSDictionary::roomFor(std::size_t entryCount) noexcept {
  return entryCount * sizeof(Entry) + slotCountFor(entryCount) * sizeof(std::size_t);
}

NSDictionary::NSDictionary(std::byte* room, std::size_t capacity, Open) noexcept
    : entries_(reinterpret_cast<Entry*>(room), 0),
      slots_(reinterpret_cast<std::size_t*>(room + capacity * sizeof(Entry)), slotCountFor(capacity)) {}

void NSDictionary::finishPlaced(bool keysAreDistinct) noexcept {
  if (keysAreDistinct) {
    count_ = entries_.size();
    if (!slots_.empty()) indexState_.store(kIndexUnbuilt, std::memory_order_relaxed);
    return;
  }
  std::fill(slots_.begin(), slots_.end(), 0);
  const std::size_t kept = compactEntries<StringKeys>();
  std::destroy(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
  entries_ = entries_.first(kept);
}

// The entries are compacted in place: nil keys go, and of duplicate keys the last value stays at
// the first key's place.
template <class Keys>
std::size_t NSDictionary::compactEntries() noexcept {
  const bool indexed = !slots_.empty();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto& [key, object] = entries_[i];
    if (!key) continue;
    if (!object) object = NSNull::null();
    std::size_t position = kept;
    if (indexed) {
      position = indexPosition<Keys>(key, kept);
    } else {
      for (std::size_t j = 0; j < kept; ++j) {
        if (Keys::equal(entries_[j].first, key)) {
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
  dropAttached();
  if (!owned_) std::destroy(entries_.begin(), entries_.end());
}

id NSDictionary::attached() const noexcept { return id(attached_.load(std::memory_order_acquire)); }

id NSDictionary::attach(id object) const noexcept {
  if (!object) return attached();
  NSObject* expected = nullptr;
  object->retain();
  if (attached_.compare_exchange_strong(expected, object.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
    return object;
  }
  object->release();
  return id(expected);
}

void NSDictionary::dropAttached() noexcept {
  // Nothing attaches while the dictionary changes or dies, so a dictionary without an attachment,
  // which is most of them, needs no exchange.
  if (attached_.load(std::memory_order_acquire) == nullptr) return;
  if (NSObject* object = attached_.exchange(nullptr, std::memory_order_acq_rel)) object->release();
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
  // Closing moves entries and refills the index in place, so it allocates nothing and cannot fail.
  const HolesGuard guard(holesBusy_);
  if (holes_.load(std::memory_order_relaxed) == 0) return;
  std::erase_if(owned_->entries, [](const Entry& entry) { return !entry.first; });
  refreshViews();
  reindex(slots_.size());
  holes_.store(0, std::memory_order_release);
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

std::span<const std::size_t> NSDictionary::buildIndex() const noexcept {
  unsigned char state = kIndexUnbuilt;
  if (!indexState_.compare_exchange_strong(state, kIndexBuilding, std::memory_order_acquire)) {
    return state == kIndexReady ? slots_ : std::span<const std::size_t>();
  }
  // The keys are distinct strings, so each takes the first free slot without comparing.
  std::fill(slots_.begin(), slots_.end(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t hash = StringKeys::hash(entries_[i].first);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = slotHolding(hash, i);
  }
  indexState_.store(kIndexReady, std::memory_order_release);
  return slots_;
}

std::size_t NSDictionary::probe(std::span<const std::size_t> slots, const id& key, std::size_t hash) const noexcept {
  const std::size_t mask = slots.size() - 1;
  // A key of class NSString itself equals another such string of the same bytes, which is compared
  // here without the virtual isEqual.
  const NSObject& keyObject = *key;
  const NSString* const text = &typeid(keyObject) == &typeid(NSString) ? static_cast<const NSString*>(&keyObject) : nullptr;
  const auto equal = [&](const id& candidate) {
    const NSObject& candidateObject = *candidate;
    if (text != nullptr && &typeid(candidateObject) == &typeid(NSString)) {
      return static_cast<const NSString&>(candidateObject).view() == text->view();
    }
    return ObjectEqual{}(candidate, key);
  };
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::size_t held = slots[slot];
    if (held == 0) return slot;
    if (fingerprintMatches(held, hash) && held != kRemovedSlot && equal(entries_[positionIn(held)].first)) return slot;
  }
}

std::size_t NSDictionary::slotOf(const id& key) const noexcept {
  const std::span<const std::size_t> slots = index();
  if (slots.empty()) return 0;
  const std::size_t slot = probe(slots, key, ObjectHash{}(key));
  return slots[slot] == 0 ? slots.size() : slot;
}

std::size_t NSDictionary::positionOf(const id& key) const noexcept {
  const std::span<const std::size_t> slots = index();
  if (slots.empty()) {
    // Holes have a nil key, which no key equals.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (ObjectEqual{}(entries_[i].first, key)) return i;
    }
    return entries_.size();
  }
  const std::size_t slot = slotOf(key);
  return slot == slots.size() ? entries_.size() : positionIn(slots[slot]);
}

template <class Keys>
std::size_t NSDictionary::indexPosition(const id& key, std::size_t position) const noexcept {
  const std::size_t mask = slots_.size() - 1;
  const std::size_t hash = Keys::hash(key);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::size_t held = slots_[slot];
    if (held == 0) {
      slots_[slot] = slotHolding(hash, position);
      return position;
    }
    if (fingerprintMatches(held, hash) && held != kRemovedSlot && Keys::equal(entries_[positionIn(held)].first, key)) {
      return positionIn(held);
    }
  }
}

void NSDictionary::reindex(std::size_t slotCount) const noexcept {
  if (entries_.size() <= kSearchedInOrder) {
    owned_->slots.clear();
    refreshViews();
    return;
  }
  std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(slotCount), 0);
  // The keys are distinct, so each takes the first free slot without comparing.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t hash = AnyKeys::hash(entries_[i].first);
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = slotHolding(hash, i);
  }
}

template <class LookUp>
id NSDictionary::lookUpBesideHoles(const LookUp& lookUp) const noexcept {
  if (holes_.load(std::memory_order_acquire) == 0) return lookUp();
  const HolesGuard guard(holesBusy_);
  return lookUp();
}

id NSDictionary::objectForKey(const id& key) const {
  if (!key) return nullptr;
  return lookUpBesideHoles([&]() -> id {
    const std::size_t position = positionOf(key);
    return position == entries_.size() ? nullptr : entries_[position].second;
  });
}

id NSDictionary::objectForTextKey(std::string_view key) const noexcept {
  return lookUpBesideHoles([&] { return findTextKey(key); });
}

id NSDictionary::findTextKey(std::string_view key) const noexcept {
  auto matches = [key](const id& candidate) {
    const auto* text = objectAs<const NSString>(candidate.get());
    return text != nullptr && text->view() == key;
  };
  const std::span<const std::size_t> slots = index();
  if (slots.empty()) {
    for (const auto& [candidate, object] : entries_) {
      if (matches(candidate)) return object;
    }
    return nullptr;
  }
  const std::size_t mask = slots.size() - 1;
  const std::size_t hash = mixedHash(NSString::hashOfText(key));
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::size_t held = slots[slot];
    if (held == 0) return nullptr;
    if (fingerprintMatches(held, hash) && held != kRemovedSlot && matches(entries_[positionIn(held)].first)) {
      return entries_[positionIn(held)].second;
    }
  }
}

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
  dropAttached();
  // One hash and one probe: a new key goes to the free slot where the probe for it ended.
  const std::span<const std::size_t> slots = index();
  const std::size_t hash = slots.empty() ? 0 : ObjectHash{}(key);
  const std::size_t slot = slots.empty() ? 0 : probe(slots, key, hash);
  if (const std::size_t position = slots.empty()      ? positionOf(key)
                                   : slots[slot] == 0 ? entries_.size()
                                                      : positionIn(slots[slot]);
      position != entries_.size()) {
    entries_[position].second = std::move(object);
    return;
  }
  keyTraits_.store(0, std::memory_order_relaxed);
  ++count_;
  // Holes count as taken slots until they are closed.
  if (!slots.empty() && 2 * (entries_.size() + 1) <= slots_.size()) {
    owned().entries.emplace_back(std::move(key), std::move(object));
    refreshViews();
    slots_[slot] = slotHolding(hash, entries_.size() - 1);
    return;
  }
  settle();
  owned().entries.emplace_back(std::move(key), std::move(object));
  refreshViews();
  if (entries_.size() > kSearchedInOrder) {
    owned_->slots.assign(slotCountFor(entries_.size()), 0);
    refreshViews();
    reindex(slots_.size());
  }
}

void NSDictionary::removeEntry(const id& key) {
  if (!key) return;
  // One probe finds both the entry and its slot.
  const std::span<const std::size_t> slots = index();
  const std::size_t slot = slots.empty() ? 0 : probe(slots, key, ObjectHash{}(key));
  const std::size_t position = slots.empty()      ? positionOf(key)
                               : slots[slot] == 0 ? entries_.size()
                                                  : positionIn(slots[slot]);
  if (position == entries_.size()) return;
  dropAttached();
  if (!slots.empty()) slots_[slot] = kRemovedSlot;
  entries_[position] = Entry();
  --count_;
  keyTraits_.store(0, std::memory_order_relaxed);
  // Closing the holes once they outnumber the entries keeps removals linear overall.
  const std::size_t holes = holes_.load(std::memory_order_relaxed) + 1;
  holes_.store(holes, std::memory_order_release);
  if (2 * holes > entries_.size()) closeHoles();
}

void NSDictionary::removeAllEntries() noexcept {
  dropAttached();
  if (owned_) {
    owned_->slots.clear();
    owned_->entries.clear();
    refreshViews();
  }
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
