/*
 * Checks the text describe gives for each kind of value: strings, characters, numbers, null and
 * empty values, boxed objects and the test's own types. Finite doubles must read back to the same
 * value, and a fixture repeats some of the formatting under another C locale. The two shapes
 * differ only in having a stream operator, which decides whether the operator's text or the type's
 * name is printed.
 */
#include "Vestiquarion_macOS/frame/describe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/decimal_comma_locale.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::describe;

namespace shapes {
struct Circle {};
struct Square {
  friend std::ostream& operator<<(std::ostream& out, const Square&) { return out << "a square of " << 2.5; }
};
}  // namespace shapes

TEST(Describe, EachKind) {
  EXPECT_EQ(describe("text"), "text");
  EXPECT_EQ(describe(std::string("with \"quotes\"")), "with \"quotes\"");
  // A lone 0xFF is not valid UTF-8, so it becomes U+FFFD, encoded as the three bytes EF BF BD.
  EXPECT_EQ(describe(std::string_view("a\xFF")), "a\xEF\xBF\xBD");
  EXPECT_EQ(describe(static_cast<const char*>(nullptr)), "nil");
  EXPECT_EQ(describe('x'), "x");
  EXPECT_EQ(describe(true), "true");
  EXPECT_EQ(describe(false), "false");
  EXPECT_EQ(describe(-42), "-42");
  EXPECT_EQ(describe(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(describe(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  // Unlike plain char above, unsigned char is printed as a number.
  EXPECT_EQ(describe(static_cast<unsigned char>(200)), "200");
  EXPECT_EQ(describe(0.1), "0.1");
  EXPECT_EQ(describe(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(describe(0.1f), "0.10000000149011612") << "a float widened to double reads back exactly";
  EXPECT_EQ(describe(std::nan("")), "nan");
  EXPECT_EQ(describe(-INFINITY), "-inf");
  EXPECT_EQ(describe(vq::platform::box(std::vector<int>{1})), "(\n    1\n)");
  EXPECT_EQ(describe(vq::platform::id()), "nil");
  EXPECT_EQ(describe(std::optional<int>(5)), "5");
  EXPECT_EQ(describe(std::optional<int>()), "nil");
  EXPECT_EQ(describe(shapes::Square{}), "a square of 2.5");
  EXPECT_EQ(describe(shapes::Circle{}), "(anonymous namespace).shapes.Circle");
}

TEST(Describe, FloatingPointReadsBackExactly) {
  // The list includes the smallest subnormal double, 5e-324, and the largest finite one.
  for (double value : {0.1, 1e-300, 123456.789e10, 5e-324, 1.7976931348623157e308, -2.5}) {
    const std::string text = describe(value);
    // The test runs in the C locale, where strtod reads the decimal point.
    const double readBack = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(readBack, value) << text;
  }
}

using DescribeUnderDecimalComma = DecimalCommaLocale;

TEST_F(DescribeUnderDecimalComma, NumbersIgnoreTheCLocale) {
  EXPECT_EQ(describe(1.5), "1.5");
  EXPECT_EQ(describe(1234567), "1234567");
  // The type's own operator writes this 2.5, so the stream handed to it has to keep the decimal
  // point too.
  EXPECT_EQ(describe(shapes::Square{}), "a square of 2.5");
}

}  // namespace
