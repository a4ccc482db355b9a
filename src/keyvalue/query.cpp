#include "Vestiquarion_macOS/keyvalue/query.hpp"

#include <span>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::NSDictionary;
using Entry = NSDictionary::Entry;

// The dictionary's entries, or none for nil.
std::span<const Entry> entriesOf(const platform::Ref<NSDictionary>& dictionary) {
  return dictionary ? dictionary->entries() : std::span<const Entry>();
}

// Appends the description of an object that is not an NSString.
[[gnu::noinline]] void appendOtherDescription(std::string& out, const platform::id& object) { out += describe(object); }

// Appends the object's description; text without a copy of its own. NSString holds well-formed UTF-8,
// so nothing needs repairing.
inline void appendDescription(std::string& out, const platform::id& object) {
  if (const auto* text = platform::objectAs<const platform::NSString>(object.get())) {
    out.append(text->view());
  } else {
    appendOtherDescription(out, object);
  }
}

// The pair texts of the entries (or of pointers to them), joined.
template <class Form, class Entries>
std::string joinedPairs(const Entries& entries) {
  std::string text;
  bool first = true;
  for (const auto& element : entries) {
    const Entry& entry = internal::entryOf(element);
    if (!first) internal::appendLiteral(text, Form::kJoiner);
    first = false;
    appendDescription(text, entry.first);
    internal::appendLiteral(text, Form::kMiddle);
    appendDescription(text, entry.second);
    internal::appendLiteral(text, Form::kEnd);
  }
  return text;
}

template <class Form>
std::function<std::string(const platform::id&)> pairFunction(const platform::Ref<NSDictionary>& dictionary) {
  return [held = platform::immutableCopy(dictionary)](const platform::id& key) {
    const platform::id value = held->objectForKey(key);
    return internal::pairWithValue<Form>(key, value ? &value : nullptr);
  };
}

// The entries in key order: NSString keys by their text, other keys by their description.
std::vector<const Entry*> entriesInKeyOrder(const platform::Ref<NSDictionary>& dictionary) {
  const auto entries = entriesOf(dictionary);
  std::vector<internal::OrderedEntry<Entry>> ordered;
  ordered.reserve(entries.size());
  std::vector<std::string> descriptions;
  // Reserved up front, so that the views into the descriptions stay valid.
  descriptions.reserve(entries.size());
  for (const Entry& entry : entries) {
    if (const auto* text = platform::objectAs<const platform::NSString>(entry.first.get())) {
      ordered.push_back({text->view(), &entry});
    } else {
      ordered.push_back({descriptions.emplace_back(describe(entry.first)), &entry});
    }
  }
  return internal::sortedByKeyOrder(std::move(ordered));
}

}  // namespace

std::function<std::string(const platform::id&)> mapA(const platform::Ref<NSDictionary>& dictionary) {
  return pairFunction<internal::QueryForm>(dictionary);
}

std::function<std::string(const platform::id&)> mapB(const platform::Ref<NSDictionary>& dictionary) {
  return pairFunction<internal::HeaderForm>(dictionary);
}

std::string qs(const platform::Ref<NSDictionary>& dictionary) {
  return joinedPairs<internal::QueryForm>(entriesOf(dictionary));
}

std::string headerS(const platform::Ref<NSDictionary>& dictionary) {
  return joinedPairs<internal::HeaderForm>(entriesOf(dictionary));
}

std::vector<platform::id> sortedKeys(const platform::Ref<NSDictionary>& dictionary) {
  std::vector<platform::id> keys;
  for (const Entry* entry : entriesInKeyOrder(dictionary)) keys.push_back(entry->first);
  return keys;
}

std::string qsSorted(const platform::Ref<NSDictionary>& dictionary) {
  return joinedPairs<internal::QueryForm>(entriesInKeyOrder(dictionary));
}

}  // namespace Vestiquarion_macOS
