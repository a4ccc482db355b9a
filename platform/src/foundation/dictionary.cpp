#include "platform/foundation/dictionary.hpp"

#include "foundation/class_object.hpp"
#include "foundation/collection_description.hpp"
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

NSDictionary::NSDictionary(std::vector<Entry> entries) {
  entries_.reserve(entries.size());
  index_.reserve(entries.size());
  for (auto& [key, object] : entries) setEntry(std::move(key), std::move(object));
}
NSDictionary::~NSDictionary() = default;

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
  return make<NSDictionary>(std::vector<Entry>(other.entries_.begin(), other.entries_.end()));
}

id NSDictionary::objectForKey(const id& key) const {
  if (!key) return nullptr;
  auto found = index_.find(key);
  return found == index_.end() ? nullptr : entries_[found->second].second;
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
  if (auto found = index_.find(key); found != index_.end()) {
    entries_[found->second].second = std::move(object);
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(object));
}

void NSDictionary::removeEntry(const id& key) {
  auto found = key ? index_.find(key) : index_.end();
  if (found == index_.end()) return;
  const std::size_t position = found->second;
  index_.erase(found);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  for (auto& [indexedKey, indexedPosition] : index_) {
    if (indexedPosition > position) --indexedPosition;
  }
}

void NSDictionary::removeAllEntries() noexcept {
  index_.clear();
  entries_.clear();
}

std::string NSDictionary::description() const {
  std::string text;
  internal::appendNestedDescription(text, this, 0);
  return text;
}

bool NSDictionary::isEqual(const NSObject* other) const noexcept {
  const auto* dictionary = dynamic_cast<const NSDictionary*>(other);
  if (dictionary == nullptr || dictionary->count() != count()) return false;
  if (dictionary == this) return true;
  for (const auto& [key, object] : entries_) {
    auto found = dictionary->index_.find(key);
    if (found == dictionary->index_.end() || !ObjectEqual{}(object, dictionary->entries_[found->second].second)) {
      return false;
    }
  }
  return true;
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

PLATFORM_DEFINE_CLASS_OBJECT(NSMutableDictionary)

}  // namespace platform
