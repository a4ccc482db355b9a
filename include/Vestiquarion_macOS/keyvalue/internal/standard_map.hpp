#pragma once

// Which maps the key-value operations take, and how they write and order their keys.

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "platform/foundation/unicode.hpp"
#include "platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::internal {

template <class T>
struct IsStandardMap : std::false_type {};
template <class K, class V, class Compare, class Allocator>
struct IsStandardMap<std::map<K, V, Compare, Allocator>> : std::true_type {};
template <class K, class V, class Hash, class Equal, class Allocator>
struct IsStandardMap<std::unordered_map<K, V, Hash, Equal, Allocator>> : std::true_type {};

// std::map and std::unordered_map, whatever their comparator, hash or allocator.
template <class M>
concept StandardMap = IsStandardMap<M>::value;

// Keys that are text. Pointers are left out: a null one would be no text at all.
template <class K>
concept TextKey = std::convertible_to<const K&, std::string_view> && !std::is_pointer_v<K> &&
                  !std::is_null_pointer_v<K>;

template <class M>
concept TextKeyedMap = StandardMap<M> && TextKey<typename M::key_type>;

template <class T>
struct IsByteString : std::false_type {};
template <class Allocator>
struct IsByteString<std::basic_string<char, std::char_traits<char>, Allocator>> : std::true_type {};
template <>
struct IsByteString<std::string_view> : std::true_type {};

// A std::map that already enumerates its keys in byte order, which is the key order as long as every
// key is ASCII.
template <class M>
struct KeepsByteOrder : std::false_type {};
template <class K, class V, class Allocator>
  requires IsByteString<K>::value
struct KeepsByteOrder<std::map<K, V, std::less<K>, Allocator>> : std::true_type {};
template <class K, class V, class Allocator>
  requires IsByteString<K>::value
struct KeepsByteOrder<std::map<K, V, std::less<>, Allocator>> : std::true_type {};

// Appends the value's standard description, without a temporary string for text and integers.
template <class T>
void appendDescribed(std::string& out, const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>) {
    const std::string_view text(value);
    if (platform::utf8::isWellFormed(text)) {
      out.append(text);
    } else {
      out += platform::utf8::repaired(text);
    }
  } else if constexpr (std::integral<T> && !std::same_as<T, bool> && !CharacterType<T>) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  } else {
    out += describe(value);
  }
}

// The two ways of writing a pair: key=value and key="value".
struct PairForm {
  std::string_view middle;
  std::string_view end;
};
inline constexpr PairForm kPlainPair{"=", ""};
inline constexpr PairForm kQuotedPair{"=\"", "\""};

template <class K, class V>
void appendPair(std::string& out, const K& key, const V& value, PairForm form) {
  appendDescribed(out, key);
  out.append(form.middle);
  appendDescribed(out, value);
  out.append(form.end);
}

// An entry with the text it is ordered by.
template <class Entry>
struct OrderedEntry {
  std::string_view order;
  const Entry* entry;
};

// Sorts entries ascending by the key comparison: bytes when both texts are ASCII, otherwise the code
// points of the canonical (NFC) forms, as platform::unicode::canonicalCompare orders them. Each
// non-ASCII text is normalised once, not once per comparison. Afterwards `order` may refer to
// nothing; only `entry` is meant to be read.
template <class Entry>
void sortByKeyOrder(std::vector<OrderedEntry<Entry>>& entries) {
  std::size_t nonASCII = 0;
  for (const auto& entry : entries) nonASCII += platform::unicode::isASCII(entry.order) ? 0 : 1;
  std::vector<std::string> forms;
  if (nonASCII != 0) {
    // Reserved up front, so that the views into the forms stay valid while sorting.
    forms.reserve(nonASCII);
    for (auto& entry : entries) {
      if (!platform::unicode::isASCII(entry.order)) {
        entry.order = forms.emplace_back(platform::unicode::canonicalForm(entry.order));
      }
    }
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
}

// Calls visit(entry) for each entry of the map, ascending by the key comparison.
template <TextKeyedMap M, class Visit>
void forEachInKeyOrder(const M& map, Visit&& visit) {
  if constexpr (KeepsByteOrder<M>::value) {
    bool allASCII = true;
    for (const auto& entry : map) {
      if (!platform::unicode::isASCII(entry.first)) {
        allASCII = false;
        break;
      }
    }
    if (allASCII) {
      for (const auto& entry : map) visit(entry);
      return;
    }
  }
  std::vector<OrderedEntry<typename M::value_type>> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back({std::string_view(entry.first), &entry});
  sortByKeyOrder(entries);
  for (const auto& ordered : entries) visit(*ordered.entry);
}

}  // namespace Vestiquarion_macOS::internal
