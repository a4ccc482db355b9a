#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Placing and rounding rectangles (platform::CGRect, see platform/coregraphics/geometry.hpp).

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
[[nodiscard]] VESTIQUARION_EXPORT platform::CGRect centered(platform::CGRect container, platform::CGRect r,
                                                            bool child = true) noexcept;

// The rectangle with its origin rounded down and its size rounded up, each number on its own. Unlike
// CGRectIntegral it neither standardises nor looks at the far edges: the result need not contain
// the rectangle, and a negative size stays negative (rounded toward +inf).
// Example: assert(integral2(CGRectMake(1.2, -1.2, 3.1, -3.9)) == CGRectMake(1, -2, 4, -3));
[[nodiscard]] VESTIQUARION_EXPORT platform::CGRect integral2(platform::CGRect rect) noexcept;

}  // namespace Vestiquarion_macOS
