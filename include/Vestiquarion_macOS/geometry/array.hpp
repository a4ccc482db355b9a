#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Bounds-checked and random reads from arrays: any sized random-access range (std::vector,
// std::array, std::span, std::deque, C arrays, views). Both return copies of the element and
// leave the array as it is.

#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// The index of a bounds-checked read: subscript(array, safe{i}), from an index of any integer type
// (int, std::int64_t, std::size_t, ...) with no narrowing and no cast: every value keeps its
// meaning, so a negative index is simply out of range and an unsigned one is never read as negative.
class safe {
 public:
  // The index, of any integer type but bool, with its sign kept.
  template <std::integral I>
    requires(!std::same_as<I, bool> && sizeof(I) <= sizeof(std::uint64_t))
  constexpr safe(I index) noexcept
      : negative_(isNegative(index)), position_(negative_ ? 0 : static_cast<std::uint64_t>(index)) {}

  // Whether the index names an element of an array of `count` elements: 0 <= index < count.
  [[nodiscard]] constexpr bool isWithin(std::uint64_t count) const noexcept { return !negative_ && position_ < count; }
  // The index when it is not negative.
  [[nodiscard]] constexpr std::uint64_t position() const noexcept { return position_; }

 private:
  // For every integer type, characters included (std::cmp_less leaves those out).
  template <class I>
  [[nodiscard]] static constexpr bool isNegative(I index) noexcept {
    if constexpr (std::is_signed_v<I>) return index < 0;
    else return false;
  }

  bool negative_;
  std::uint64_t position_;
};

namespace internal {

// An array the two helpers accept: sized, random-access, with copyable elements.
template <class R>
concept ReadableArray = std::ranges::random_access_range<R> && std::ranges::sized_range<R> &&
    std::copy_constructible<std::ranges::range_value_t<R>>;

}  // namespace internal

// The element at the index when 0 <= index < count, otherwise absent (any negative index, any
// index at or past the end, every index of an empty array).
// Example: assert(subscript(std::vector{10, 20, 30}, safe{2}) == 30 && !subscript(std::vector{10}, safe{-1}));
template <internal::ReadableArray R>
[[nodiscard]] constexpr std::optional<std::ranges::range_value_t<R>> subscript(R&& array, safe index) {
  if (!index.isWithin(static_cast<std::uint64_t>(std::ranges::size(array)))) return std::nullopt;
  return std::ranges::begin(array)[static_cast<std::ranges::range_difference_t<R>>(index.position())];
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
