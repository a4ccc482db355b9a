#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// box(value) lifts a C++ value into the matching platform object:
//   text                                   -> NSString (repaired to well-formed UTF-8)
//   bool                                   -> NSNumber that stays boolean
//   integers, floating point               -> NSNumber
//   std::chrono::system_clock::time_point  -> NSDate
//   contiguous std::byte / unsigned char   -> NSData
//   other sequences                        -> NSArray (elements boxed; nil elements as NSNull)
//   sets                                   -> NSSet
//   maps                                   -> NSDictionary (keys boxed too)
//   std::optional                          -> its value boxed, or nil
//   platform::Ref                          -> passed through
//   anything else                          -> an OpaqueValue named after its C++ type
// Example: assert(box(std::map<std::string, int>{{"a", 1}})->count() == 1);

#include <chrono>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/date.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/opaque.hpp"
#include "Vestiquarion_macOS/platform/foundation/set.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/value_traits.hpp"

namespace Vestiquarion_macOS::platform {

namespace internal {

template <class T>
struct IsTimePoint : std::false_type {};
template <class Duration>
struct IsTimePoint<std::chrono::time_point<std::chrono::system_clock, Duration>> : std::true_type {};

template <class T>
concept Text = std::convertible_to<const T&, std::string_view> && !std::is_null_pointer_v<T>;

template <class T>
concept Map = std::ranges::range<T> && requires { typename T::key_type; typename T::mapped_type; };

template <class T>
concept Set = std::ranges::range<T> && requires { typename T::key_type; } && !Map<T>;

template <class T>
concept Bytes = std::ranges::contiguous_range<T> &&
                (std::same_as<std::ranges::range_value_t<T>, std::byte> ||
                 std::same_as<std::ranges::range_value_t<T>, unsigned char>);

// A boxed element of a container: nil becomes NSNull.
template <class T>
[[nodiscard]] id element(const T& value);

}  // namespace internal

// The platform object for the value, by the table at the top of this header.
// Example: assert(box(std::vector<int>{1, 2})->count() == 2 && !box(std::optional<int>()));
template <class T>
[[nodiscard]] auto box(const T& value) {
  using internal::IsTimePoint;
  if constexpr (IsRef<T>::value) {
    return value;
  } else if constexpr (std::is_null_pointer_v<T> || std::same_as<T, std::nullopt_t>) {
    return id();
  } else if constexpr (IsOptional<T>::value) {
    return value ? id(box(*value)) : id();
  } else if constexpr (std::same_as<T, const char*> || std::same_as<T, char*>) {
    return NSString::stringWithUTF8String(static_cast<const char*>(value));
  } else if constexpr (internal::Text<T>) {
    return NSString::stringWithUTF8String(std::string_view(value));
  } else if constexpr (std::same_as<T, bool>) {
    return NSNumber::numberWithBool(value);
  } else if constexpr (std::floating_point<T>) {
    return NSNumber::numberWithDouble(static_cast<double>(value));
  } else if constexpr (std::signed_integral<T>) {
    return NSNumber::numberWithLongLong(value);
  } else if constexpr (std::unsigned_integral<T>) {
    return NSNumber::numberWithUnsignedLongLong(value);
  } else if constexpr (IsTimePoint<T>::value) {
    using Seconds = std::chrono::duration<double>;
    return NSDate::dateWithTimeIntervalSince1970(
        std::chrono::duration_cast<Seconds>(value.time_since_epoch()).count());
  } else if constexpr (internal::Map<T>) {
    std::vector<NSDictionary::Entry> entries;
    for (const auto& [key, object] : value) entries.emplace_back(internal::element(key), internal::element(object));
    return make<NSDictionary>(std::move(entries));
  } else if constexpr (internal::Set<T>) {
    std::vector<id> objects;
    for (const auto& object : value) objects.push_back(internal::element(object));
    return make<NSSet>(std::move(objects));
  } else if constexpr (internal::Bytes<T>) {
    return NSData::dataWithBytes(std::ranges::data(value), std::ranges::size(value));
  } else if constexpr (std::ranges::range<T>) {
    // Each element is boxed as the range's value type, so that a proxy reference (libc++'s
    // std::vector<bool>) boxes as the value it stands for.
    std::vector<id> objects;
    for (const auto& object : value) objects.push_back(internal::element<std::ranges::range_value_t<T>>(object));
    return make<NSArray>(std::move(objects));
  } else {
    return makeOpaqueValue(value);
  }
}

// The NSArray of the values, each boxed: box({1, 2, 3}).
template <class T>
[[nodiscard]] Ref<NSArray> box(std::initializer_list<T> values) {
  std::vector<id> objects;
  for (const auto& object : values) objects.push_back(internal::element(object));
  return make<NSArray>(std::move(objects));
}

template <class T>
id internal::element(const T& value) {
  id object(box(value));
  return object ? object : id(NSNull::null());
}

}  // namespace Vestiquarion_macOS::platform
