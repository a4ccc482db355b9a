#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The order of sortedKeys and qsSorted.

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The first eight bytes of the text as a big-endian number, zeros after a shorter text: texts whose
// prefixes differ are ordered by them alone, with no call to compare bytes. Equal prefixes (which a
// shorter text ending in NUL bytes can share with a longer one) leave it to the whole texts.
[[nodiscard]] inline std::uint64_t orderPrefix(std::string_view text) noexcept {
  std::uint64_t prefix = 0;
  const std::size_t length = std::min<std::size_t>(text.size(), 8);
  for (std::size_t i = 0; i < length; ++i) {
    prefix |= std::uint64_t{static_cast<unsigned char>(text[i])} << (56 - 8 * i);
  }
  return prefix;
}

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
  struct Keyed {
    std::uint64_t prefix;
    const OrderedEntry<Entry>* entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (const auto& entry : entries) keyed.push_back({orderPrefix(entry.order), &entry});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.entry->order < b.entry->order;
  });
  std::vector<const Entry*> sorted;
  sorted.reserve(entries.size());
  for (const Keyed& entry : keyed) sorted.push_back(entry.entry->entry);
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
