#include "Vestiquarion_macOS/keyvalue/query.hpp"

#include "platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::NSDictionary;
using Entry = NSDictionary::Entry;

// The dictionary's entries, or none for nil.
std::span<const Entry> entriesOf(const platform::Ref<NSDictionary>& dictionary) {
  return dictionary ? dictionary->entries() : std::span<const Entry>();
}

// A mutable dictionary may change after the call, so the functions hold a copy of it; an immutable
// one can be shared as it is.
platform::Ref<NSDictionary> heldCopy(const platform::Ref<NSDictionary>& dictionary) {
  if (!dictionary) return NSDictionary::dictionary();
  if (platform::ref_cast<platform::NSMutableDictionary>(dictionary)) {
    return NSDictionary::dictionaryWithDictionary(*dictionary);
  }
  return dictionary;
}

std::function<std::string(const platform::id&)> pairFunction(const platform::Ref<NSDictionary>& dictionary,
                                                             internal::PairForm form) {
  return [held = heldCopy(dictionary), form](const platform::id& key) {
    std::string pair;
    const platform::id value = held->objectForKey(key);
    if (value) {
      internal::appendPair(pair, key, value, form);
    } else {
      internal::appendPair(pair, key, std::string_view(), form);
    }
    return pair;
  };
}

std::string joined(const platform::Ref<NSDictionary>& dictionary, internal::PairForm form, std::string_view joiner) {
  std::string text;
  bool first = true;
  for (const auto& [key, value] : entriesOf(dictionary)) {
    if (!first) text.append(joiner);
    first = false;
    internal::appendPair(text, key, value, form);
  }
  return text;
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
    if (const auto* text = dynamic_cast<const platform::NSString*>(entry.first.get())) {
      ordered.push_back({text->view(), &entry});
    } else {
      ordered.push_back({descriptions.emplace_back(describe(entry.first)), &entry});
    }
  }
  internal::sortByKeyOrder(ordered);
  std::vector<const Entry*> sorted;
  sorted.reserve(ordered.size());
  for (const auto& entry : ordered) sorted.push_back(entry.entry);
  return sorted;
}

}  // namespace

std::function<std::string(const platform::id&)> mapA(const platform::Ref<NSDictionary>& dictionary) {
  return pairFunction(dictionary, internal::kPlainPair);
}

std::function<std::string(const platform::id&)> mapB(const platform::Ref<NSDictionary>& dictionary) {
  return pairFunction(dictionary, internal::kQuotedPair);
}

std::string qs(const platform::Ref<NSDictionary>& dictionary) { return joined(dictionary, internal::kPlainPair, "&"); }

std::string headerS(const platform::Ref<NSDictionary>& dictionary) {
  return joined(dictionary, internal::kQuotedPair, ", ");
}

std::vector<platform::id> sortedKeys(const platform::Ref<NSDictionary>& dictionary) {
  std::vector<platform::id> keys;
  for (const Entry* entry : entriesInKeyOrder(dictionary)) keys.push_back(entry->first);
  return keys;
}

std::string qsSorted(const platform::Ref<NSDictionary>& dictionary) {
  std::string query;
  for (const Entry* entry : entriesInKeyOrder(dictionary)) {
    if (!query.empty()) query += '&';
    internal::appendPair(query, entry->first, entry->second, internal::kPlainPair);
  }
  return query;
}

}  // namespace Vestiquarion_macOS
