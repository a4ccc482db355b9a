#include "Vestiquarion_macOS/platform/coregraphics/geometry.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

// The functions are inline in the header; programs built against earlier versions of it call them
// out of line. Taking their addresses here makes the shared library keep one exported copy of each.
[[gnu::used]] constexpr bool (*kPredicates[])(CGRect) noexcept = {&CGRectIsNull, &CGRectIsInfinite};
[[gnu::used]] constexpr CGFloat (*kGetters[])(CGRect) noexcept = {&CGRectGetWidth, &CGRectGetHeight, &CGRectGetMidX,
                                                                   &CGRectGetMidY};
[[gnu::used]] constexpr CGRect (*kTransforms[])(CGRect) noexcept = {&CGRectStandardize, &CGRectIntegral};
[[gnu::used]] constexpr CGRect (*kInset)(CGRect, CGFloat, CGFloat) noexcept = &CGRectInset;

}  // namespace

}  // namespace Vestiquarion_macOS::platform
