#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Placing and rounding rectangles (platform::CGRect, see platform/coregraphics/geometry.hpp). Both are
// defined here, inline, as the platform's rectangle functions are: a handful of instructions that
// callers use in tight loops.

#include <cmath>
#include <limits>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"

namespace Vestiquarion_macOS {

// A rectangle of r's size centred in `container` and snapped to whole points. Only the magnitudes
// w and h of r's size are used; r's origin never matters. The centre (cx, cy) is rounded up
// (ceil) and is, with `child` true, half the container's width and height, in the container's own
// coordinates (its corner at 0, 0); with `child` false, the container's midpoint, in the coordinates
// the container itself is given in. The result is CGRectIntegral of (cx - w/2, cy - h/2, w, h), so
// an odd half-size grows it by a point: (37.5, 37.5, 25, 25) becomes (37, 37, 26, 26). A null
// container with `child` false gives CGRectNull; non-finite sizes give non-finite numbers.
// Example: assert(centered(CGRectMake(10, 20, 100, 50), CGRectMake(0, 0, 30, 20)) == CGRectMake(35, 15, 30, 20));
[[nodiscard]] VESTIQUARION_EXPORT inline platform::CGRect centered(platform::CGRect container, platform::CGRect r,
                                                                   bool child = true) noexcept {
  const platform::CGFloat cx =
      std::ceil(child ? platform::CGRectGetWidth(container) * 0.5 : platform::CGRectGetMidX(container));
  const platform::CGFloat cy =
      std::ceil(child ? platform::CGRectGetHeight(container) * 0.5 : platform::CGRectGetMidY(container));
  // CGRectIntegral(CGRectInset(CGRectMake(cx, cy, 0, 0), w * -0.5, h * -0.5)) with the steps that
  // cannot apply to a rectangle of no size left out: only a centre at +inf makes it null, which both
  // functions pass through unchanged, and the inset's width and height (w and h) are never negative.
  if (cx == std::numeric_limits<platform::CGFloat>::infinity() ||
      cy == std::numeric_limits<platform::CGFloat>::infinity()) {
    return platform::CGRectMake(cx, cy, 0, 0);
  }
  const platform::CGFloat dx = platform::CGRectGetWidth(r) * -0.5;
  const platform::CGFloat dy = platform::CGRectGetHeight(r) * -0.5;
  const platform::CGFloat x = cx + dx;
  const platform::CGFloat y = cy + dy;
  const platform::CGFloat left = std::floor(x);
  const platform::CGFloat bottom = std::floor(y);
  return platform::CGRectMake(left, bottom, std::ceil(x + (0 - 2 * dx)) - left, std::ceil(y + (0 - 2 * dy)) - bottom);
}

// The rectangle with its origin rounded down and its size rounded up, each number on its own. Unlike
// CGRectIntegral it neither standardises nor looks at the far edges: the result need not contain
// the rectangle, and a negative size stays negative (rounded toward +inf).
// Example: assert(integral2(CGRectMake(1.2, -1.2, 3.1, -3.9)) == CGRectMake(1, -2, 4, -3));
[[nodiscard]] VESTIQUARION_EXPORT inline platform::CGRect integral2(platform::CGRect rect) noexcept {
  return platform::CGRectMake(std::floor(rect.origin.x), std::floor(rect.origin.y), std::ceil(rect.size.width),
                              std::ceil(rect.size.height));
}

}  // namespace Vestiquarion_macOS
