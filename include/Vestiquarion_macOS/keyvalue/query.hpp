#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Query strings and header parameter lists from dictionaries: std::map, std::unordered_map (any key
// and value types that describe can render) and NSDictionary.
//
// Nothing is escaped. Keys and values are written exactly as their standard description reads (see
// describe), so "a b&c" stays "a b&c" and a double quote inside a quoted value stays as it is.
// Callers that need percent-encoded output encode keys and values before they build the dictionary.
//
// The key order of sortedKeys and qsSorted: two ASCII-only keys compare as unsigned bytes (so "A" <
// "B" < "a" < "b", "" < "a" < "ab"); otherwise keys compare by the code points of their NFC forms,
// so that canonically equivalent keys (é precomposed and decomposed) compare equal and come out next
// to each other in either order. Ill-formed UTF-8 is read with U+FFFD in place of each bad sequence,
// both where it is written and where it is ordered.
//
// When memory runs out, these throw std::bad_alloc, as the standard library's functions that
// return text do; nothing else escapes them.

#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/keyvalue/internal/key_order.hpp"
#include "Vestiquarion_macOS/keyvalue/internal/pairs.hpp"
#include "Vestiquarion_macOS/keyvalue/internal/standard_map.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

namespace Vestiquarion_macOS {

// A function that gives the plain pair text "key=value" for a key of the map. It holds its own copy
// of the map as it is now (shared by the function's copies), so later changes to `map` do not reach
// it. For a key that the map does not hold it gives the pair with an empty value, "key=".
// Example: assert(mapA(std::map<std::string, int>{{"page", 2}})("page") == "page=2");
template <internal::StandardMap Map>
[[nodiscard]] std::function<std::string(const typename Map::key_type&)> mapA(const Map& map) {
  return internal::pairFunction<internal::QueryForm>(map);
}

// As mapA, with the value in double quotes: "key=\"value\"". A key the map does not hold gives
// "key=\"\"".
// Example: assert(mapB(std::map<std::string, std::string>{{"realm", "photos"}})("realm") ==
//                 "realm=\"photos\"");
template <internal::StandardMap Map>
[[nodiscard]] std::function<std::string(const typename Map::key_type&)> mapB(const Map& map) {
  return internal::pairFunction<internal::HeaderForm>(map);
}

// All keys of the map, ascending in the key order described at the top of this header. Offered for
// text keys only (types that convert to std::string_view). An empty map gives an empty vector.
// Example: assert((sortedKeys(std::map<std::string, int>{{"b", 1}, {"B", 2}, {"a", 3}}) ==
//                  std::vector<std::string>{"B", "a", "b"}));
template <internal::TextKeyedMap Map>
[[nodiscard]] std::vector<typename Map::key_type> sortedKeys(const Map& map) {
  std::vector<typename Map::key_type> keys;
  keys.reserve(map.size());
  if (internal::enumeratesInKeyOrder(map)) {
    for (const auto& entry : map) keys.push_back(entry.first);
  } else {
    for (const auto* entry : internal::entriesInKeyOrder(map)) keys.push_back(entry->first);
  }
  return keys;
}

// The plain pair texts of all entries in the map's own enumeration order (sorted for std::map,
// unspecified for std::unordered_map), joined with "&". An empty map gives "".
// Example: assert(qs(std::map<std::string, std::string>{{"q", "a b&c"}}) == "q=a b&c");
template <internal::StandardMap Map>
[[nodiscard]] std::string qs(const Map& map) {
  return internal::joinPairs<internal::QueryForm>(map).text;
}

// The plain pair texts of all entries in sortedKeys order, joined with "&". Offered for text keys
// only. An empty map gives "".
// Example: assert(qsSorted(std::unordered_map<std::string, int>{{"b", 2}, {"a", 1}}) == "a=1&b=2");
template <internal::TextKeyedMap Map>
[[nodiscard]] std::string qsSorted(const Map& map) {
  if constexpr (internal::KeepsByteOrder<Map>::value) {
    // Most often every key is ASCII and the map's order is the one wanted: then one pass does it.
    auto joined = internal::joinPairs<internal::QueryForm>(map);
    if (joined.isASCII || internal::enumeratesInKeyOrder(map)) return std::move(joined.text);
  }
  return internal::joinPairs<internal::QueryForm>(internal::entriesInKeyOrder(map)).text;
}

// The quoted pair texts of all entries in the map's own enumeration order, joined with ", " (the
// shape of an OAuth Authorization header's parameters). An empty map gives "".
// Example: assert(headerS(std::map<std::string, int>{{"x", 1}, {"y", 2}}) == "x=\"1\", y=\"2\"");
template <internal::StandardMap Map>
[[nodiscard]] std::string headerS(const Map& map) {
  return internal::joinPairs<internal::HeaderForm>(map).text;
}

namespace internal {

// A sequence of key and value pairs that is not itself a map: std::vector<std::pair<K, V>>,
// std::array of pairs, std::multimap, std::list, ...
template <class R>
concept PairSequence = std::ranges::input_range<const R> && !StandardMap<R> &&
                       requires(const std::ranges::range_value_t<R>& entry) {
                         entry.first;
                         entry.second;
                       };

}  // namespace internal

// qs and headerS over a sequence of pairs, in the sequence's own order; a key given twice is written
// twice. An empty sequence gives "".
// Example: assert(qs(std::vector<std::pair<std::string, int>>{{"b", 2}, {"a", 1}, {"b", 3}}) == "b=2&a=1&b=3");
template <internal::PairSequence Pairs>
[[nodiscard]] std::string qs(const Pairs& pairs) {
  return internal::joinPairs<internal::QueryForm>(pairs).text;
}
template <internal::PairSequence Pairs>
[[nodiscard]] std::string headerS(const Pairs& pairs) {
  return internal::joinPairs<internal::HeaderForm>(pairs).text;
}

// The same six operations on a platform dictionary, in its enumeration order (the order its entries
// were first given). Keys and values are written by their description. A nil dictionary counts as
// an empty one. The functions from mapA and mapB hold an immutable copy of the dictionary's entries
// (the objects themselves are shared, as the platform's copy shares them) and look keys up with
// isEqual; a key the dictionary does not hold gives the pair with an empty value.
// Example: assert(qs(platform::NSDictionary::dictionaryWithEntries({{box("page"), box(2)}})) == "page=2");
[[nodiscard]] VESTIQUARION_EXPORT std::function<std::string(const platform::id&)> mapA(
    const platform::Ref<platform::NSDictionary>& dictionary);
[[nodiscard]] VESTIQUARION_EXPORT std::function<std::string(const platform::id&)> mapB(
    const platform::Ref<platform::NSDictionary>& dictionary);
[[nodiscard]] VESTIQUARION_EXPORT std::string qs(const platform::Ref<platform::NSDictionary>& dictionary);
[[nodiscard]] VESTIQUARION_EXPORT std::string headerS(const platform::Ref<platform::NSDictionary>& dictionary);

// The dictionary's keys in the key order above. Keys that are not NSString are ordered by their
// description, so a dictionary of mixed keys still sorts deterministically (the number 1 and the text
// "1" compare equal there and come out in either order).
// Example: using platform::box;
//   const auto dictionary = platform::NSDictionary::dictionaryWithEntries({{box("b"), box(1)}, {box("A"), box(2)}});
//   assert(sortedKeys(dictionary).front()->description() == "A");
[[nodiscard]] VESTIQUARION_EXPORT std::vector<platform::id> sortedKeys(
    const platform::Ref<platform::NSDictionary>& dictionary);
// The plain pair texts in sortedKeys order, joined with "&"; "" for an empty or nil dictionary.
// Example: using platform::box;
//   const auto dictionary = platform::NSDictionary::dictionaryWithEntries({{box("b"), box(1)}, {box("A"), box(2)}});
//   assert(qsSorted(dictionary) == "A=2&b=1");
[[nodiscard]] VESTIQUARION_EXPORT std::string qsSorted(const platform::Ref<platform::NSDictionary>& dictionary);

}  // namespace Vestiquarion_macOS
