#include "platform/coregraphics/geometry.hpp"

#include <cmath>

namespace platform {

namespace {

constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();

// The interval that one axis of a rectangle covers, near edge first.
struct Extent {
  CGFloat low;
  CGFloat high;
};

Extent extentOf(CGFloat origin, CGFloat size) noexcept {
  const CGFloat far = origin + size;
  return size < 0 ? Extent{far, origin} : Extent{origin, far};
}

}  // namespace

bool CGRectIsNull(CGRect rect) noexcept { return rect.origin.x == kInfinity || rect.origin.y == kInfinity; }

bool CGRectIsInfinite(CGRect rect) noexcept { return rect == CGRectInfinite; }

CGRect CGRectStandardize(CGRect rect) noexcept {
  if (CGRectIsNull(rect)) return rect;
  const Extent x = extentOf(rect.origin.x, rect.size.width);
  const Extent y = extentOf(rect.origin.y, rect.size.height);
  // The magnitude is kept as stored rather than recomputed from the edges, which could round.
  return CGRectMake(x.low, y.low, std::fabs(rect.size.width), std::fabs(rect.size.height));
}

CGFloat CGRectGetWidth(CGRect rect) noexcept { return std::fabs(rect.size.width); }

CGFloat CGRectGetHeight(CGRect rect) noexcept { return std::fabs(rect.size.height); }

CGFloat CGRectGetMidX(CGRect rect) noexcept { return rect.origin.x + rect.size.width * 0.5; }

CGFloat CGRectGetMidY(CGRect rect) noexcept { return rect.origin.y + rect.size.height * 0.5; }

CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy) noexcept {
  if (CGRectIsNull(rect) || CGRectIsInfinite(rect)) return rect;
  const CGRect standard = CGRectStandardize(rect);
  const CGRect inset = CGRectMake(standard.origin.x + dx, standard.origin.y + dy, standard.size.width - 2 * dx,
                                  standard.size.height - 2 * dy);
  return inset.size.width < 0 || inset.size.height < 0 ? CGRectNull : inset;
}

CGRect CGRectIntegral(CGRect rect) noexcept {
  if (CGRectIsNull(rect) || CGRectIsInfinite(rect)) return rect;
  const Extent x = extentOf(rect.origin.x, rect.size.width);
  const Extent y = extentOf(rect.origin.y, rect.size.height);
  const CGFloat left = std::floor(x.low);
  const CGFloat bottom = std::floor(y.low);
  return CGRectMake(left, bottom, std::ceil(x.high) - left, std::ceil(y.high) - bottom);
}

}  // namespace platform
