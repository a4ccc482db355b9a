#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The maps that the key-value operations take.

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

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
concept TextKey =
    std::convertible_to<const K&, std::string_view> && !std::is_pointer_v<K> && !std::is_null_pointer_v<K>;

template <class M>
concept TextKeyedMap = StandardMap<M> && TextKey<typename M::key_type>;

template <class T>
struct IsByteString : std::false_type {};
template <class Allocator>
struct IsByteString<std::basic_string<char, std::char_traits<char>, Allocator>> : std::true_type {};
template <>
struct IsByteString<std::string_view> : std::true_type {};

// A std::map that enumerates its keys in byte order, which is the key order as long as every key is
// ASCII.
template <class M>
struct KeepsByteOrder : std::false_type {};
template <class K, class V, class Allocator>
requires IsByteString<K>::value struct KeepsByteOrder<std::map<K, V, std::less<K>, Allocator>> : std::true_type {
};
template <class K, class V, class Allocator>
requires IsByteString<K>::value struct KeepsByteOrder<std::map<K, V, std::less<>, Allocator>> : std::true_type {
};

}  // namespace Vestiquarion_macOS::internal
