#include "Vestiquarion_macOS/geometry/rect.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::centered;
using Vestiquarion_macOS::integral2;
using vq::platform::CGRect;
using vq::platform::CGRectMake;

TEST(Centered, PlacesAndSnapsTheChildRectangle) {
  struct Case {
    CGRect container;
    CGRect r;
    bool child;
    CGRect expected;
  };
  const Case cases[] = {
      // In the container's own coordinates, then in those it is given in (centre (60, 45)).
      {CGRectMake(10, 20, 100, 50), CGRectMake(0, 0, 30, 20), true, CGRectMake(35, 15, 30, 20)},
      {CGRectMake(10, 20, 100, 50), CGRectMake(0, 0, 30, 20), false, CGRectMake(45, 35, 30, 20)},
      // The centre (50.5, 25.5) rounds up.
      {CGRectMake(0, 0, 101, 51), CGRectMake(0, 0, 30, 20), true, CGRectMake(36, 16, 30, 20)},
      {CGRectMake(0, 0, 101, 51), CGRectMake(0, 0, 30, 20), false, CGRectMake(36, 16, 30, 20)},
      // (37.5, 37.5, 25, 25) grows to whole points on both sides.
      {CGRectMake(0, 0, 100, 100), CGRectMake(0, 0, 25, 25), true, CGRectMake(37, 37, 26, 26)},
      // (44.8, 44.8, 10.4, 10.4) spans 44.8 … 55.2.
      {CGRectMake(0, 0, 100, 100), CGRectMake(0, 0, 10.4, 10.4), true, CGRectMake(44, 44, 12, 12)},
      // r's origin never matters and its size counts by magnitude.
      {CGRectMake(10, 20, 100, 50), CGRectMake(5, 5, -30, -20), false, CGRectMake(45, 35, 30, 20)},
      {CGRectMake(10, 20, 100, 50), CGRectMake(-7, 900, 30, -20), true, CGRectMake(35, 15, 30, 20)},
      // A container with a negative size: its magnitudes, or its true centre (-50, -25).
      {CGRectMake(0, 0, -100, -50), CGRectMake(0, 0, 30, 20), true, CGRectMake(35, 15, 30, 20)},
      {CGRectMake(0, 0, -100, -50), CGRectMake(0, 0, 30, 20), false, CGRectMake(-65, -35, 30, 20)},
      // A centre of -0.5 rounds up to 0 and an odd child hangs half a point over on both sides.
      {CGRectMake(-1, 0, 1, 4), CGRectMake(0, 0, 3, 3), false, CGRectMake(-2, 0, 4, 4)},
      {CGRectMake(0, 0, 0, 0), CGRectMake(0, 0, 0, 0), true, CGRectMake(0, 0, 0, 0)},
      {vq::platform::CGRectNull, CGRectMake(0, 0, 30, 20), true, CGRectMake(-15, -10, 30, 20)},
      {vq::platform::CGRectNull, CGRectMake(0, 0, 30, 20), false, vq::platform::CGRectNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.container) + " " + testing::PrintToString(c.r) +
                 (c.child ? " child" : " not child"));
    EXPECT_EQ(centered(c.container, c.r, c.child), c.expected);
  }
}

TEST(Centered, ChildIsTheDefault) {
  const CGRect container = CGRectMake(10, 20, 100, 50);
  const CGRect r = CGRectMake(0, 0, 30, 20);
  EXPECT_EQ(centered(container, r), centered(container, r, true));
  EXPECT_NE(centered(container, r), centered(container, r, false));
}

TEST(Integral2, RoundsEachNumberOnItsOwn) {
  struct Case {
    CGRect rect;
    CGRect expected;
  };
  const Case cases[] = {
      // The far edges at 10.5 are left uncovered, where CGRectIntegral would grow to (0, 0, 11, 11).
      {CGRectMake(0.5, 0.5, 10, 10), CGRectMake(0, 0, 10, 10)},
      // Not standardised: negative sizes stay negative, rounded toward +inf.
      {CGRectMake(1.2, -1.2, 3.1, -3.9), CGRectMake(1, -2, 4, -3)},
      {CGRectMake(-0.5, 7, 0.25, 2), CGRectMake(-1, 7, 1, 2)},
      {CGRectMake(3, 4, 5, 6), CGRectMake(3, 4, 5, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rect));
    EXPECT_EQ(integral2(c.rect), c.expected);
  }
  EXPECT_EQ(vq::platform::CGRectIntegral(CGRectMake(0.5, 0.5, 10, 10)), CGRectMake(0, 0, 11, 11));
}

}  // namespace
