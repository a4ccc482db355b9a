#include "Vestiquarion_macOS/text/padding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using Vestiquarion_macOS::kPaddingWidthLimit;
using Vestiquarion_macOS::paddingWith;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(PaddingWith, PrintfZeroPadding) {
  struct Case {
    std::int64_t n, width;
    std::string expected;
  };
  const Case cases[] = {
      {7, 3, "007"},
      {1234, 2, "1234"},
      {-5, 4, "-005"},
      {5, 0, "5"},
      {0, 0, "0"},
      {5, -3, "5  "},
      {-5, -4, "-5  "},
      {-5, 1, "-5"},
      {0, 2, "00"},
      {kMax, 0, "9223372036854775807"},
      {kMax, 21, "009223372036854775807"},
      {kMin, 0, "-9223372036854775808"},
      {kMin, 22, "-009223372036854775808"},
      {kMin, -22, "-9223372036854775808  "},
      {4294967296, 12, "004294967296"},  // beyond 32 bits, nothing is lost
      {-2147483649, 0, "-2147483649"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " width " << c.width);
    EXPECT_EQ(paddingWith(c.n, c.width), c.expected);
  }
}

TEST(PaddingWith, AgreesWithTheCLibrary) {
  const std::int64_t numbers[] = {0, 1, -1, 9, -9, 10, 99, -100, 123456, -2147483648, 2147483647, kMax, kMin};
  for (std::int64_t n : numbers) {
    for (int width = -24; width <= 24; ++width) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%0*lld", width, static_cast<long long>(n));
      EXPECT_EQ(paddingWith(n, width), expected) << n << " width " << width;
    }
  }
}

TEST(PaddingWith, WidthsBeyondTheLimitCountAsTheLimit) {
  const auto limit = static_cast<std::size_t>(kPaddingWidthLimit);
  for (std::int64_t width : {kPaddingWidthLimit, kPaddingWidthLimit + 1, kMax}) {
    SCOPED_TRACE(width);
    const std::string text = paddingWith(-42, width);
    ASSERT_EQ(text.size(), limit);
    EXPECT_EQ(text.front(), '-');
    EXPECT_EQ(text.substr(limit - 3), "042");
    EXPECT_EQ(text.find_first_not_of('0', 1), limit - 2);
  }
  for (std::int64_t width : {-kPaddingWidthLimit, -kPaddingWidthLimit - 1, kMin}) {
    SCOPED_TRACE(width);
    const std::string text = paddingWith(42, width);
    ASSERT_EQ(text.size(), limit);
    EXPECT_EQ(text.substr(0, 3), "42 ");
    EXPECT_EQ(text.find_first_not_of(' ', 2), std::string::npos);
  }
}

}  // namespace
