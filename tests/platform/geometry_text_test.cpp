/*
 * Pins down the exact text of points, sizes, rectangles, ranges and boxed objects. Each rectangle
 * goes through both NSStringFromRect and stream insertion, and the two must give the same string.
 * The last test repeats a rectangle under a decimal-comma locale, where a number formatter that
 * follows the locale would write 0,5.
 */
#include "Vestiquarion_macOS/platform/foundation/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/decimal_comma_locale.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::CGRectMake;
using vq::platform::NSStringFromRect;

TEST(NSStringFromRect, PlatformText) {
  const double inf = std::numeric_limits<double>::infinity();
  // Numbers carry up to 17 significant digits, so 0.1 shows as 0.10000000000000001 while 320.5
  // gains no trailing zeros. Negative zero keeps its sign, and a negative height is printed as
  // given.
  const struct {
    vq::platform::CGRect rect;
    std::string text;
  } cases[] = {
      {CGRectMake(0, 0, 0, 0), "{{0, 0}, {0, 0}}"},
      {CGRectMake(0, 20, 320.5, -548), "{{0, 20}, {320.5, -548}}"},
      {CGRectMake(0.1, 1.0 / 3, 1e21, 1e-7),
       "{{0.10000000000000001, 0.33333333333333331}, {1e+21, 9.9999999999999995e-08}}"},
      {CGRectMake(-0.0, 123456789012, 0, 0), "{{-0, 123456789012}, {0, 0}}"},
      {vq::platform::CGRectNull, "{{inf, inf}, {0, 0}}"},
      {CGRectMake(-inf, std::nan(""), 0, 0), "{{-inf, nan}, {0, 0}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NSStringFromRect(c.rect), c.text);
    std::ostringstream out;
    out << c.rect;
    EXPECT_EQ(out.str(), c.text);
  }
  EXPECT_EQ(vq::platform::NSStringFromPoint(vq::platform::CGPointMake(1.5, -2)), "{1.5, -2}");
  EXPECT_EQ(vq::platform::NSStringFromSize(vq::platform::CGSizeMake(3, 4)), "{3, 4}");
}

TEST(PlatformPrinting, ObjectsAndRanges) {
  std::ostringstream out;
  // The empty Ref holds no object and must print as nil; the range must show its location as
  // signed, -1.
  out << vq::platform::box("text") << '|' << vq::platform::box(1.5) << '|' << vq::platform::Ref<vq::platform::NSDate>()
      << '|' << vq::platform::NSMakeRange(-1, 3) << '|' << vq::platform::CGPointMake(1, 2) << '|'
      << vq::platform::CGSizeMake(3, 4);
  EXPECT_EQ(out.str(), "text|1.5|nil|{-1, 3}|{1, 2}|{3, 4}");
}

using GeometryTextInADecimalCommaLocale = DecimalCommaLocale;

TEST_F(GeometryTextInADecimalCommaLocale, KeepsTheFullStop) {
  EXPECT_EQ(NSStringFromRect(CGRectMake(0.5, 1.5, 2.5, 3.5)), "{{0.5, 1.5}, {2.5, 3.5}}");
}

}  // namespace
