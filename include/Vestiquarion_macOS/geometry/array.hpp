#pragma once

// Bounds-checked and random reads from arrays: any sized random-access range (std::vector,
// std::array, std::span, std::deque, C arrays, views). Both return copies of the element and
// leave the array as it is.

#include <cstdint>
#include <optional>
#include <ranges>
#include <utility>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// The index of a bounds-checked read: subscript(array, safe{i}). A 64-bit signed index, so that a
// negative one is simply out of range; an unsigned index needs an explicit cast.
struct safe {
  std::int64_t index;
};

namespace internal {

// An array the two helpers accept: sized, random-access, with copyable elements.
template <class R>
concept ReadableArray = std::ranges::random_access_range<R> && std::ranges::sized_range<R> &&
    std::copy_constructible<std::ranges::range_value_t<R>>;

}  // namespace internal

// The element at position.index when 0 <= index < count, otherwise absent (any negative index, any
// index at or past the end, every index of an empty array).
// Example: assert(subscript(std::vector{10, 20, 30}, safe{2}) == 30 && !subscript(std::vector{10}, safe{-1}));
template <internal::ReadableArray R>
[[nodiscard]] constexpr std::optional<std::ranges::range_value_t<R>> subscript(R&& array, safe position) {
  if (position.index < 0 || !std::cmp_less(position.index, std::ranges::size(array))) return std::nullopt;
  return std::ranges::begin(array)[static_cast<std::ranges::range_difference_t<R>>(position.index)];
}

namespace internal {

// A uniformly drawn index below count, from arc4random_uniform (no modulo bias, drawn anew on every
// call, safe from any thread). Throws std::out_of_range naming randomElement when count is 0 or
// above 4294967295, the largest count the 32-bit draw can serve.
[[nodiscard]] VESTIQUARION_EXPORT std::uint32_t randomIndex(std::uint64_t count);

}  // namespace internal

// One element picked uniformly at random, each call anew (there is no seed and no repeatable
// sequence). The array must hold between 1 and 4294967295 elements: an empty array, which has no
// element to give, or a larger one throws std::out_of_range with a message naming randomElement.
// Example: assert(randomElement(std::array{7}) == 7);
template <internal::ReadableArray R>
[[nodiscard]] std::ranges::range_value_t<R> randomElement(R&& array) {
  const std::uint32_t index = internal::randomIndex(static_cast<std::uint64_t>(std::ranges::size(array)));
  return std::ranges::begin(array)[static_cast<std::ranges::range_difference_t<R>>(index)];
}

}  // namespace Vestiquarion_macOS
