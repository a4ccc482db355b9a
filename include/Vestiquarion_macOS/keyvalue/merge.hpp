#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Merging maps with + and +=. The operators live in this namespace, where argument-dependent lookup
// does not find them for std::map and std::unordered_map; bring them in with
//   using Vestiquarion_macOS::operator+;
//   using Vestiquarion_macOS::operator+=;
//
// When memory runs out, these throw std::bad_alloc, as the standard library's functions that
// return text do; nothing else escapes them.

#include <utility>

#include "Vestiquarion_macOS/keyvalue/internal/standard_map.hpp"

namespace Vestiquarion_macOS {

// Stores every entry of `right` in `left`: keys only `right` holds are added, keys both hold take the
// value of `right`, the other entries of `left` stay as they are. Merging a map into itself leaves it
// unchanged. Returns `left`, as compound assignment does.
// Example: std::map<std::string, int> a{{"a", 1}, {"b", 2}}; a += {{"b", 3}}; assert(a.at("b") == 3);
template <internal::StandardMap Map>
Map& operator+=(Map& left, const Map& right) {
  if (&left == &right) return left;
  for (const auto& [key, value] : right) left.insert_or_assign(key, value);
  return left;
}

// A new map holding the merge of the two, `right` winning on keys both hold; neither operand changes
// (a temporary left operand is reused, so a + b + c copies once).
// Example: assert((std::map<std::string, int>{{"a", 1}} + std::map<std::string, int>{{"a", 2}}).at("a") == 2);
template <internal::StandardMap Map>
[[nodiscard]] Map operator+(Map left, const Map& right) {
  left += right;
  return left;
}

}  // namespace Vestiquarion_macOS
