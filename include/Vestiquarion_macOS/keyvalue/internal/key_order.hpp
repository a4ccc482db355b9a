#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The order of sortedKeys and qsSorted.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/keyvalue/internal/pairs.hpp"
#include "Vestiquarion_macOS/keyvalue/internal/standard_map.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

namespace Vestiquarion_macOS::internal {

// An entry with the text it is ordered by.
template <class Entry>
struct OrderedEntry {
  std::string_view order;
  const Entry* entry;
};

// The entries, ascending by the key comparison: bytes when both texts are ASCII, otherwise the code
// points of the canonical (NFC) forms, as platform::unicode::canonicalCompare orders them. Each
// non-ASCII text is normalised once, not once per comparison.
template <class Entry>
[[nodiscard]] std::vector<const Entry*> sortedByKeyOrder(std::vector<OrderedEntry<Entry>> entries) {
  std::size_t nonASCII = 0;
  for (const auto& entry : entries) nonASCII += isASCII(entry.order) ? 0 : 1;
  std::vector<std::string> forms;
  if (nonASCII != 0) {
    // Reserved up front, so that the views into the forms stay valid while sorting.
    forms.reserve(nonASCII);
    for (auto& entry : entries) {
      if (!isASCII(entry.order)) entry.order = forms.emplace_back(platform::unicode::canonicalForm(entry.order));
    }
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  std::vector<const Entry*> sorted;
  sorted.reserve(entries.size());
  for (const auto& entry : entries) sorted.push_back(entry.entry);
  return sorted;
}

template <TextKeyedMap M>
[[nodiscard]] std::vector<const typename M::value_type*> entriesInKeyOrder(const M& map) {
  std::vector<OrderedEntry<typename M::value_type>> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back({std::string_view(entry.first), &entry});
  return sortedByKeyOrder(std::move(entries));
}

// True when the map's own order is the key order.
template <TextKeyedMap M>
[[nodiscard]] bool enumeratesInKeyOrder(const M& map) {
  if constexpr (KeepsByteOrder<M>::value) {
    return std::all_of(map.begin(), map.end(), [](const auto& entry) { return isASCII(entry.first); });
  } else {
    return false;
  }
}

}  // namespace Vestiquarion_macOS::internal
