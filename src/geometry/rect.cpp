/*
 * Centres one rectangle on another and rounds rectangles to whole units.
 */
#include "Vestiquarion_macOS/geometry/rect.hpp"

#include <cmath>

namespace Vestiquarion_macOS {

using platform::CGRect;

CGRect centered(CGRect container, CGRect r, bool child) noexcept {
  // For a child the centre is relative to the container's own corner, so the container's origin is
  // left out.
  const platform::CGFloat cx =
      std::ceil(child ? platform::CGRectGetWidth(container) * 0.5 : platform::CGRectGetMidX(container));
  const platform::CGFloat cy =
      std::ceil(child ? platform::CGRectGetHeight(container) * 0.5 : platform::CGRectGetMidY(container));
  // A negative inset grows the empty rectangle around its centre: centre (50, 50) and a 20 by 10 r
  // give origin (40, 45).
  const CGRect placed = platform::CGRectInset(platform::CGRectMake(cx, cy, 0, 0), platform::CGRectGetWidth(r) * -0.5,
                                              platform::CGRectGetHeight(r) * -0.5);
  return platform::CGRectIntegral(placed);
}

// Origin and size are rounded separately, so the result may not cover rect: x 0.5 with width 1
// becomes 0 to 1, where CGRectIntegral gives 0 to 2.
CGRect integral2(CGRect rect) noexcept {
  return platform::CGRectMake(std::floor(rect.origin.x), std::floor(rect.origin.y), std::ceil(rect.size.width),
                              std::ceil(rect.size.height));
}

}  // namespace Vestiquarion_macOS
