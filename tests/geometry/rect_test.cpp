#include "Vestiquarion_macOS/geometry/rect.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>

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

// The formulas written out agree with the platform's own steps (CGRectInset of the centre point,
// then CGRectIntegral) on random rectangles, among them infinities, NaN, the largest doubles and
// tiny sizes, bit for bit (NaN matching NaN).
TEST(Centered, AgreesWithThePlatformsRectangleFunctions) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMax = std::numeric_limits<double>::max();
  const double specials[] = {0,     -0.0,         0.5,  -0.5,  1,        2.5,    kInf,
                             -kInf, std::nan(""), kMax, -kMax, kMax / 2, 5e-324, 1e300};
  std::mt19937_64 random(8);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  const auto number = [&] { return random() % 5 == 0 ? specials[random() % std::size(specials)] : coordinate(random); };
  const auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  for (int n = 0; n < 50000; ++n) {
    const CGRect container = CGRectMake(number(), number(), number(), number());
    const CGRect r = CGRectMake(number(), number(), number(), number());
    const bool child = random() % 2 == 0;
    const double cx =
        std::ceil(child ? vq::platform::CGRectGetWidth(container) * 0.5 : vq::platform::CGRectGetMidX(container));
    const double cy =
        std::ceil(child ? vq::platform::CGRectGetHeight(container) * 0.5 : vq::platform::CGRectGetMidY(container));
    const CGRect expected = vq::platform::CGRectIntegral(vq::platform::CGRectInset(
        CGRectMake(cx, cy, 0, 0), vq::platform::CGRectGetWidth(r) * -0.5, vq::platform::CGRectGetHeight(r) * -0.5));
    const CGRect placed = centered(container, r, child);
    ASSERT_TRUE(same(placed.origin.x, expected.origin.x) && same(placed.origin.y, expected.origin.y) &&
                same(placed.size.width, expected.size.width) && same(placed.size.height, expected.size.height))
        << container << " " << r << " child " << child << ": " << placed << " rather than " << expected;
  }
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
