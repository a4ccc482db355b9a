/*
 * Checks paddingWith, which writes a 64-bit integer at a minimum width as printf's %0*lld does:
 * zeros after the sign for a positive width, spaces on the right for a negative one. Fixed
 * examples come first, then comparisons with snprintf at small and large widths, and last the two
 * sides of kPaddingWidthLimit, where a wider request adds no padding at all.
 */
#include "Vestiquarion_macOS/text/padding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/sanitizers.hpp"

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
  // The sign counts towards the width: -5 at width 4 is "-005", two zeros and not three. A width
  // shorter than the number cuts nothing off, as 1234 at width 2 shows.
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
    // kMin takes 20 characters with its sign, so widths up to 24 either way cross the point where
    // padding starts for each number.
    for (int width = -24; width <= 24; ++width) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%0*lld", width, static_cast<long long>(n));
      EXPECT_EQ(paddingWith(n, width), expected) << n << " width " << width;
    }
  }
}

TEST(PaddingWith, WideWidthsAgreeWithTheCLibrary) {
  std::vector<char> expected(2000001);
  for (const std::int64_t n : {std::int64_t{0}, std::int64_t{-42}, kMax, kMin}) {
    for (const int width : {33, -33, 100, 4096, -4096, 1048577, 2000000, -2000000}) {
      SCOPED_TRACE(testing::Message() << n << " width " << width);
      std::snprintf(expected.data(), expected.size(), "%0*lld", width, static_cast<long long>(n));
      const std::string text = paddingWith(n, width);
      EXPECT_EQ(text.size(), static_cast<std::size_t>(std::abs(width)));
      // A plain comparison keeps a failure from printing two texts of up to 2000000 characters.
      EXPECT_TRUE(text == expected.data());
    }
  }
}

// Whether every character of the text is `c`, compared a block at a time (2 GiB go by quickly).
bool consistsOf(std::string_view text, char c) {
  const std::string block(1 << 20, c);
  while (!text.empty()) {
    const std::size_t size = std::min(text.size(), block.size());
    if (text.compare(0, size, block, 0, size) != 0) return false;
    text.remove_prefix(size);
  }
  return true;
}

TEST(PaddingWith, TheWidestWidthPrintfTakes) {
  if (Vestiquarion_macOS::test::kSanitizerAllocator) GTEST_SKIP() << "a 2 GiB text is too heavy under a sanitizer";
  ASSERT_EQ(kPaddingWidthLimit, std::numeric_limits<int>::max());
  const auto limit = static_cast<std::size_t>(kPaddingWidthLimit);
  const std::string text = paddingWith(-42, kPaddingWidthLimit);
  ASSERT_EQ(text.size(), limit);
  EXPECT_EQ(text.front(), '-');
  EXPECT_EQ(text.substr(limit - 3), "042");
  // Index 0 is the sign and the last two are "42", which leaves limit - 3 zeros from index 1.
  EXPECT_TRUE(consistsOf(std::string_view(text).substr(1, limit - 3), '0'));
}

TEST(PaddingWith, WidthsPrintfRefusesAddNothing) {
  // The negative limit less one is -2147483648, which an int can hold, yet its magnitude is past
  // the limit, so it is refused like the others.
  for (const std::int64_t width : {kPaddingWidthLimit + 1, -kPaddingWidthLimit - 1, kMax, kMin}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(paddingWith(-42, width), "-42");
    EXPECT_EQ(paddingWith(kMin, width), "-9223372036854775808");
  }
}

}  // namespace
