#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// CoreGraphics geometry: points, sizes and rectangles of CGFloat (64-bit floating point), and the
// rectangle functions as the platform documents them.
//
// A rectangle's size may be negative: (10, 0, -4, 1) covers x from 6 to 10. Functions that read a
// rectangle geometrically work on its standardised form, in which the origin is the corner with the
// least coordinates and the size is non-negative. Two rectangles are special:
//   CGRectNull      (+inf, +inf, 0, 0): the absence of a rectangle, what an inset that consumes a
//                   rectangle gives. Any rectangle whose origin has an x or y of +inf counts as null.
//   CGRectInfinite  (-DBL_MAX/2, -DBL_MAX/2, DBL_MAX, DBL_MAX): a rectangle that covers every point.
// Both pass through CGRectStandardize, CGRectInset and CGRectIntegral unchanged. The getters read
// them as stored: the null rectangle has width 0 and midpoint +inf, the infinite one width DBL_MAX
// and midpoint 0. Far edges are computed as the platform does, origin + size in double arithmetic.
// Non-finite numbers in other rectangles (NaN, -inf) carry through the arithmetic as IEEE 754
// defines it; no input is undefined.

#include <cmath>
#include <iosfwd>
#include <limits>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// The platform's coordinate type.
using CGFloat = double;

// A point in a plane.
struct CGPoint {
  // The coordinates.
  CGFloat x = 0;
  CGFloat y = 0;

  // Member by member, as stored (a NaN member makes two points unequal).
  friend constexpr bool operator==(const CGPoint&, const CGPoint&) = default;
};

// A width and a height, which may be negative.
struct CGSize {
  // The extents.
  CGFloat width = 0;
  CGFloat height = 0;

  // Member by member.
  friend constexpr bool operator==(const CGSize&, const CGSize&) = default;
};

// A rectangle: an origin and a size, which may be negative (see CGRectStandardize).
struct CGRect {
  // The corner the size is measured from, and the size.
  CGPoint origin;
  CGSize size;

  // Member by member, as stored: (0, 0, 2, 2) and (2, 2, -2, -2) cover the same points but differ.
  friend constexpr bool operator==(const CGRect&, const CGRect&) = default;
};

// The point and the size of these members.
[[nodiscard]] constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) noexcept { return {x, y}; }
[[nodiscard]] constexpr CGSize CGSizeMake(CGFloat width, CGFloat height) noexcept { return {width, height}; }
// Example: assert(CGRectMake(1, 2, 3, 4).size.height == 4);
[[nodiscard]] constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) noexcept {
  return {{x, y}, {width, height}};
}

// The null rectangle, which the platform gives where there is no rectangle (an empty
// intersection): its origin is at infinity.
inline constexpr CGRect CGRectNull = {
    {std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()}, {0, 0}};
// The rectangle that holds every point (as far as doubles reach).
inline constexpr CGRect CGRectInfinite = {
    {-std::numeric_limits<CGFloat>::max() / 2, -std::numeric_limits<CGFloat>::max() / 2},
    {std::numeric_limits<CGFloat>::max(), std::numeric_limits<CGFloat>::max()}};

namespace internal {

// The interval that one axis of a rectangle covers, near edge first.
struct Extent {
  CGFloat low;
  CGFloat high;
};

[[nodiscard]] inline Extent extentOf(CGFloat origin, CGFloat size) noexcept {
  const CGFloat far = origin + size;
  return size < 0 ? Extent{far, origin} : Extent{origin, far};
}

}  // namespace internal

// The rectangle functions are defined here, inline, because they are a handful of instructions each
// and callers use them in tight loops; the shared library still exports each of them.

// Whether the rectangle is the null rectangle: its origin has an x or y of +inf.
// Example: assert(CGRectIsNull(CGRectNull) && !CGRectIsNull(CGRectMake(0, 0, 0, 0)));
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline bool CGRectIsNull(CGRect rect) noexcept {
  return rect.origin.x == std::numeric_limits<CGFloat>::infinity() ||
         rect.origin.y == std::numeric_limits<CGFloat>::infinity();
}

// Whether the rectangle is CGRectInfinite, member by member.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline bool CGRectIsInfinite(CGRect rect) noexcept {
  return rect == CGRectInfinite;
}

// The same rectangle with a non-negative size: a negative width moves the origin's x to the far
// edge and flips the width's sign, and likewise for the height. The null and infinite rectangles
// come back unchanged.
// Example: assert(CGRectStandardize(CGRectMake(10, 20, -4, -5)) == CGRectMake(6, 15, 4, 5));
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGRect CGRectStandardize(CGRect rect) noexcept {
  if (CGRectIsNull(rect)) return rect;
  const internal::Extent x = internal::extentOf(rect.origin.x, rect.size.width);
  const internal::Extent y = internal::extentOf(rect.origin.y, rect.size.height);
  // The magnitude is kept as stored rather than recomputed from the edges, which could round.
  return CGRectMake(x.low, y.low, std::fabs(rect.size.width), std::fabs(rect.size.height));
}

// The width and the height as magnitudes, whatever the sign they are stored with.
// Example: assert(CGRectGetWidth(CGRectMake(0, 0, -3, 4)) == 3);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGFloat CGRectGetWidth(CGRect rect) noexcept {
  return std::fabs(rect.size.width);
}
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGFloat CGRectGetHeight(CGRect rect) noexcept {
  return std::fabs(rect.size.height);
}

// The coordinates of the centre, origin + size / 2, right for either sign of the size.
// Example: assert(CGRectGetMidX(CGRectMake(0, 0, -100, 10)) == -50);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGFloat CGRectGetMidX(CGRect rect) noexcept {
  return rect.origin.x + rect.size.width * 0.5;
}
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGFloat CGRectGetMidY(CGRect rect) noexcept {
  return rect.origin.y + rect.size.height * 0.5;
}

// The standardised rectangle moved in by dx on the left and right and by dy at the top and bottom:
// (x + dx, y + dy, width - 2 dx, height - 2 dy). Negative insets grow it. When the width or the
// height would become negative the result is CGRectNull.
// Example: assert(CGRectInset(CGRectMake(0, 0, 10, 10), 2, -1) == CGRectMake(2, -1, 6, 12));
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy) noexcept {
  if (CGRectIsNull(rect) || CGRectIsInfinite(rect)) return rect;
  const CGRect standard = CGRectStandardize(rect);
  const CGRect inset = CGRectMake(standard.origin.x + dx, standard.origin.y + dy, standard.size.width - 2 * dx,
                                  standard.size.height - 2 * dy);
  return inset.size.width < 0 || inset.size.height < 0 ? CGRectNull : inset;
}

// The smallest rectangle with whole-number origin and size that contains the rectangle: the near
// edges of its standardised form rounded down, the far edges rounded up. A rectangle of zero width
// or height keeps it only when its origin is already whole.
// Example: assert(CGRectIntegral(CGRectMake(0.5, 0.5, 10, 10)) == CGRectMake(0, 0, 11, 11));
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT inline CGRect CGRectIntegral(CGRect rect) noexcept {
  if (CGRectIsNull(rect) || CGRectIsInfinite(rect)) return rect;
  const internal::Extent x = internal::extentOf(rect.origin.x, rect.size.width);
  const internal::Extent y = internal::extentOf(rect.origin.y, rect.size.height);
  const CGFloat left = std::floor(x.low);
  const CGFloat bottom = std::floor(y.low);
  return CGRectMake(left, bottom, std::ceil(x.high) - left, std::ceil(y.high) - bottom);
}

// Write the platform's texts of the values (see NSStringFromRect in platform/foundation/geometry.hpp):
// `out << CGRectMake(1, 2, 3, 4)` writes "{{1, 2}, {3, 4}}".
VESTIQUARION_PLATFORM_EXPORT std::ostream& operator<<(std::ostream& out, CGPoint point);
VESTIQUARION_PLATFORM_EXPORT std::ostream& operator<<(std::ostream& out, CGSize size);
VESTIQUARION_PLATFORM_EXPORT std::ostream& operator<<(std::ostream& out, CGRect rect);

}  // namespace Vestiquarion_macOS::platform
