/*
 * Pins down the rectangle functions on ordinary, negative-sized, empty, null and infinite
 * rectangles. Most tests run a table of inputs with exact expected results, tracing the rectangle
 * so that a failure names its case. Whole-number rounding is also checked by its properties over a
 * grid, independently of the table. The last test looks the functions up in the loaded shared
 * library and calls one through its exported symbol.
 */
#include "Vestiquarion_macOS/platform/coregraphics.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::CGFloat;
using vq::platform::CGRect;
using vq::platform::CGRectInfinite;
using vq::platform::CGRectMake;
using vq::platform::CGRectNull;

constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();
// The infinite rectangle's width and height. Its midpoint is 0, so its origin lies at minus half
// of this.
constexpr CGFloat kMax = std::numeric_limits<CGFloat>::max();

TEST(CGRectIsNull, EitherOriginCoordinateAtPlusInfinity) {
  EXPECT_TRUE(vq::platform::CGRectIsNull(CGRectNull));
  EXPECT_TRUE(vq::platform::CGRectIsNull(CGRectMake(kInfinity, 3, 4, 5)));
  EXPECT_TRUE(vq::platform::CGRectIsNull(CGRectMake(3, kInfinity, 4, 5)));
  EXPECT_FALSE(vq::platform::CGRectIsNull(CGRectMake(0, 0, 0, 0)));
  // Only plus infinity marks a null rectangle; minus infinity in the origin does not.
  EXPECT_FALSE(vq::platform::CGRectIsNull(CGRectMake(-kInfinity, 0, 1, 1)));
  EXPECT_FALSE(vq::platform::CGRectIsNull(CGRectInfinite));
  EXPECT_TRUE(vq::platform::CGRectIsInfinite(CGRectInfinite));
  // Shares its origin and width with the infinite rectangle, but a height of 1 is enough to make
  // it finite.
  EXPECT_FALSE(vq::platform::CGRectIsInfinite(CGRectMake(-kMax / 2, -kMax / 2, kMax, 1)));
}

TEST(CGRectGetters, MagnitudesAndCentreWhateverTheSign) {
  struct Case {
    CGRect rect;
    CGFloat width, height, midX, midY;
  };
  // Width and height drop the sign, but the midpoint needs it: x 10 with width -4 covers 6 to 10,
  // so the middle is 10 - 2 = 8. Using the magnitude would give 12. The null rectangle has no
  // size, yet its midpoint stays at infinity.
  const Case cases[] = {
      {CGRectMake(10, 20, 100, 50), 100, 50, 60, 45}, {CGRectMake(0, 0, -100, -50), 100, 50, -50, -25},
      {CGRectMake(10, 20, -4, 6), 4, 6, 8, 23},       {CGRectMake(-3, -3, 1, -1), 1, 1, -2.5, -3.5},
      {CGRectNull, 0, 0, kInfinity, kInfinity},       {CGRectInfinite, kMax, kMax, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rect));
    EXPECT_EQ(vq::platform::CGRectGetWidth(c.rect), c.width);
    EXPECT_EQ(vq::platform::CGRectGetHeight(c.rect), c.height);
    EXPECT_EQ(vq::platform::CGRectGetMidX(c.rect), c.midX);
    EXPECT_EQ(vq::platform::CGRectGetMidY(c.rect), c.midY);
  }
}

TEST(CGRectStandardize, MovesTheOriginToTheLeastCorner) {
  // A negative size reaches back from the origin: 10 - 4 = 6 and 20 - 5 = 15. Each axis is handled
  // by itself, as the next case shows with only the height negative.
  EXPECT_EQ(vq::platform::CGRectStandardize(CGRectMake(10, 20, -4, -5)), CGRectMake(6, 15, 4, 5));
  EXPECT_EQ(vq::platform::CGRectStandardize(CGRectMake(10, 20, 4, -5)), CGRectMake(10, 15, 4, 5));
  EXPECT_EQ(vq::platform::CGRectStandardize(CGRectMake(1, 2, 3, 4)), CGRectMake(1, 2, 3, 4));
  EXPECT_EQ(vq::platform::CGRectStandardize(CGRectNull), CGRectNull);
  EXPECT_EQ(vq::platform::CGRectStandardize(CGRectInfinite), CGRectInfinite);
}

TEST(CGRectInset, StandardisesThenMovesEachEdge) {
  struct Case {
    CGRect rect;
    CGFloat dx, dy;
    CGRect expected;
  };
  // Each edge moves by the given amount, so a size shrinks by twice that: width 10 inset by 2
  // leaves 6, and a dy of -1 grows height 10 to 12. The rectangle at 10 with size -10 is first
  // turned into 0 to 10, hence 1 to 9. An inset of 5.5 would leave 10 - 11 = -1, which gives null.
  // Null and infinite rectangles pass through unchanged.
  const Case cases[] = {
      {CGRectMake(0, 0, 10, 10), 2, -1, CGRectMake(2, -1, 6, 12)},
      {CGRectMake(10, 10, -10, -10), 1, 1, CGRectMake(1, 1, 8, 8)},
      {CGRectMake(0, 0, 0, 0), -15, -10, CGRectMake(-15, -10, 30, 20)},
      {CGRectMake(50, 25, 0, 0), -12.5, -0.5, CGRectMake(37.5, 24.5, 25, 1)},
      // Consuming the width exactly leaves an empty rectangle; going past it leaves none.
      {CGRectMake(0, 0, 10, 10), 5, 0, CGRectMake(5, 0, 0, 10)},
      {CGRectMake(0, 0, 10, 10), 5.5, 0, CGRectNull},
      {CGRectMake(0, 0, 10, 10), 0, 6, CGRectNull},
      {CGRectNull, -5, -5, CGRectNull},
      {CGRectInfinite, 10, 10, CGRectInfinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rect) + " by " + testing::PrintToString(c.dx) + ", " +
                 testing::PrintToString(c.dy));
    EXPECT_EQ(vq::platform::CGRectInset(c.rect, c.dx, c.dy), c.expected);
  }
}

TEST(CGRectIntegral, SmallestWholeRectangleAroundTheStandardisedOne) {
  struct Case {
    CGRect rect;
    CGRect expected;
  };
  // The edges are rounded, not the size: 37.5 to 62.5 becomes 37 to 63, so width 25 grows to 26
  // although it was whole already. Rounding the origin and size separately would give 25 and leave
  // the far edge uncovered.
  const Case cases[] = {
      {CGRectMake(0.5, 0.5, 10, 10), CGRectMake(0, 0, 11, 11)},
      {CGRectMake(37.5, 37.5, 25, 25), CGRectMake(37, 37, 26, 26)},
      {CGRectMake(44.8, 44.8, 10.4, 10.4), CGRectMake(44, 44, 12, 12)},
      {CGRectMake(1, 2, 3, 4), CGRectMake(1, 2, 3, 4)},
      {CGRectMake(-0.5, -1.5, 1, 1), CGRectMake(-1, -2, 2, 2)},
      // x covers 7.5 … 10.5 and y 0.25 … 0.5.
      {CGRectMake(10.5, 0.5, -3, -0.25), CGRectMake(7, 0, 4, 1)},
      // An empty rectangle at a fractional place still spans the point it sits on.
      {CGRectMake(0.5, 2, 0, 0), CGRectMake(0, 2, 1, 0)},
      {CGRectNull, CGRectNull},
      {CGRectInfinite, CGRectInfinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rect));
    EXPECT_EQ(vq::platform::CGRectIntegral(c.rect), c.expected);
  }
}

// Checked against the definition rather than the rounding recipe: for every rectangle on a quarter-point
// grid, the result is whole, covers the rectangle, and moving any of its edges inward by one point
// would uncover part of it.
TEST(CGRectIntegral, WholeCoveringAndMinimalOverAGrid) {
  // Origins and sizes run from -3 to 3 in quarter steps, including zero and negative sizes.
  // Quarters are exact in binary, so the comparisons need no tolerance.
  for (int x = -12; x <= 12; ++x) {
    for (int w = -12; w <= 12; ++w) {
      const CGFloat origin = x * 0.25;
      const CGFloat size = w * 0.25;
      // Negating both origin and size makes y cover -high to -low. For x from 0.25 to 0.75 the
      // result is 0 to 1, and for y from -0.75 to -0.25 it is -1 to 0.
      const CGRect result = vq::platform::CGRectIntegral(CGRectMake(origin, -origin, size, -size));
      SCOPED_TRACE(testing::PrintToString(CGRectMake(origin, -origin, size, -size)));
      const CGFloat low = std::fmin(origin, origin + size);
      const CGFloat high = std::fmax(origin, origin + size);
      EXPECT_EQ(result.origin.x, std::trunc(result.origin.x));
      EXPECT_EQ(result.size.width, std::trunc(result.size.width));
      EXPECT_GE(result.size.width, 0);
      EXPECT_LE(result.origin.x, low);
      EXPECT_GE(result.origin.x + result.size.width, high);
      // Strict comparisons hold for empty rectangles too. A point at 0.5 gives 0 to 1, and moving
      // either edge inward passes it; a point at 0 gives an empty result at 0, and either move
      // passes that as well.
      EXPECT_GT(result.origin.x + 1, low);
      EXPECT_LT(result.origin.x + result.size.width - 1, high);
      // The y axis holds the mirrored interval and must come out as its mirror.
      EXPECT_EQ(result.origin.y, -(result.origin.x + result.size.width));
      EXPECT_EQ(result.size.height, result.size.width);
    }
  }
}

// The functions are inline in the header; programs built against an earlier header call them out of
// line, so the shared library must go on exporting every one of them.
TEST(CGRectFunctions, StayExportedFromTheSharedLibrary) {
  // RTLD_NOLOAD returns a handle only if the library is already in the process, so the test fails
  // rather than loading a copy itself. The handle still counts as a reference, which dlclose gives
  // back at the end.
  void* library = dlopen("libVestiquarion_macOS.so.1", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "the test runs against the shared library";
  // C++ symbol names include the parameter types, so changing a signature breaks this look-up just
  // as removing the function does. CGRectInset, for instance, ends in "dd" for its two doubles.
  for (const char* name : {"_ZN18Vestiquarion_macOS8platform12CGRectIsNullENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform16CGRectIsInfiniteENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform17CGRectStandardizeENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform14CGRectGetWidthENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform15CGRectGetHeightENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform13CGRectGetMidXENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform13CGRectGetMidYENS0_6CGRectE",
                           "_ZN18Vestiquarion_macOS8platform11CGRectInsetENS0_6CGRectEdd",
                           "_ZN18Vestiquarion_macOS8platform14CGRectIntegralENS0_6CGRectE"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  using Getter = CGFloat (*)(CGRect);
  const auto width =
      reinterpret_cast<Getter>(dlsym(library, "_ZN18Vestiquarion_macOS8platform14CGRectGetWidthENS0_6CGRectE"));
  ASSERT_NE(width, nullptr);
  // Calling through the pointer runs the library's own copy, where a direct call could be inlined
  // from the header. Width -3 must give 3 there too.
  EXPECT_EQ(width(CGRectMake(0, 0, -3, 4)), 3);
  dlclose(library);
}

}  // namespace
