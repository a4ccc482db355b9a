/*
 * Pins down formatPrintf from two sides: fixed expected texts for chosen cases, and std::snprintf
 * as the reference over grids of patterns and values. The local format helper passes a braced
 * argument list on and hands back the optional result, where nullopt means the pattern was
 * refused. Two tables list patterns that must be refused, one for wrong or unknown conversions and
 * one for results longer than INT_MAX characters. The last tests go through
 * NSString::stringWithFormat and run under a fixture that changes the locale.
 */
#include "Vestiquarion_macOS/platform/foundation/format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "support/decimal_comma_locale.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::FormatArgument;
using vq::platform::formatPrintf;

// Taking a vector lets a call write its arguments as a braced list of mixed kinds. An empty
// optional never equals a text, so an unexpected refusal fails the comparison instead of being
// read as an empty result.
std::optional<std::string> format(std::string_view pattern, std::vector<FormatArgument> arguments = {}) {
  return formatPrintf(pattern, arguments);
}

TEST(FormatPrintf, ConversionsTheLibraryUses) {
  EXPECT_EQ(format("%qu", {18446744073709551615ULL}), "18446744073709551615");
  EXPECT_EQ(format("%02x", {10}), "0a");
  EXPECT_EQ(format("%02x", {255}), "ff");
  EXPECT_EQ(format("%02d", {7}), "07");
  // The sign counts towards the width: three characters leave room for one padding zero.
  EXPECT_EQ(format("%03d", {-5}), "-05");
  // The second zero repeats the flag and is not a width, so nothing is padded.
  EXPECT_EQ(format("%00d", {5}), "5");
  EXPECT_EQ(format("%0-3d|", {5}), "5  |") << "the minus flag overrides the zero flag";
  EXPECT_EQ(format("%d", {(1LL << 32) + 5}), "5") << "%d reads 32 bits, as C does";
  EXPECT_EQ(format("%lld", {LLONG_MIN}), "-9223372036854775808");
}

TEST(FormatPrintf, AgreesWithCOnIntegers) {
  const char* patterns[] = {"%d",   "%5d",  "%-5d", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%-+6d", "%x",
                            "%#x",  "%#X",  "%o",   "%#o",  "%u",  "%.0d", "%hhd", "%hd",  "%hu",  "%lld",
                            "%llu", "%#.5llx", "%lli", "%c"};
  const long long values[] = {0, 1, -1, 7, 42, -42, 255, 65, 1 << 20, INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN};
  for (const char* pattern : patterns) {
    for (long long value : values) {
      std::string_view p(pattern);
      // snprintf reads its variable arguments by the type the pattern names, so a long long may be
      // passed only to the "ll" patterns; the others get an int.
      const bool wide = p.find("ll") != std::string_view::npos;
      if (p == "%c" && (value < 0 || value > 127)) continue;
      char buffer[64];
      const int length = wide ? std::snprintf(buffer, sizeof buffer, pattern, value)
                              : std::snprintf(buffer, sizeof buffer, pattern, static_cast<int>(value));
      // Built from the returned length and not as a C string, because "%c" with 0 writes a NUL
      // byte that belongs to the expected text.
      const std::string expected(buffer, static_cast<std::size_t>(length));
      SCOPED_TRACE(std::string(pattern) + " " + std::to_string(value));
      // Both branches of the conditional become long long, so "%x" receives -1 in 64 bits and
      // formatPrintf itself must cut it to 32 to give "ffffffff".
      EXPECT_EQ(format(pattern, {wide ? value : static_cast<int>(value)}), expected);
    }
  }
}

TEST(FormatPrintf, AgreesWithCOnFloatingPoint) {
  const char* patterns[] = {"%f", "%.2f", "%10.3f", "%-10.1f|", "%+.0f", "%e", "%.3E", "%g", "%.10g", "%G", "%08.2f"};
  const double values[] = {0.0, -0.0, 1.5, -2.675, 1e-5, 123456789.125, 1e300, 0.1};
  for (const char* pattern : patterns) {
    for (double value : values) {
      // 1e300 under "%f" has 301 digits before the point and six after it, 308 characters in all,
      // so a small buffer would cut the reference short.
      char expected[512];
      std::snprintf(expected, sizeof expected, pattern, value);
      SCOPED_TRACE(std::string(pattern) + " " + std::to_string(value));
      EXPECT_EQ(format(pattern, {value}), expected);
    }
  }
  // The capital F selects capital letters for infinity, and "-INF" takes four of the five columns,
  // which leaves one space.
  EXPECT_EQ(format("%f|%5.1F", {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}),
            "nan| -INF");
}

TEST(FormatPrintf, TextAndLiterals) {
  EXPECT_EQ(format("%s, %5s|%-5s|%.2s", {"hi", "abc", "abc", "abcdef"}), "hi,   abc|abc  |ab");
  EXPECT_EQ(format("100%%"), "100%");
  EXPECT_EQ(format("no conversions"), "no conversions");
  EXPECT_EQ(format(""), "");
}

TEST(FormatPrintf, RefusesWhatItCannotApply) {
  // A refusal covers the whole pattern: the result is nullopt, with no partial text. Kinds are not
  // converted either, so the integer 5 is refused for "%f".
  const struct {
    const char* pattern;
    std::vector<FormatArgument> arguments;
  } cases[] = {
      {"%d", {}},                   // missing argument
      {"%d", {"text"}},             // wrong kind
      {"%s", {5}},
      {"%f", {5}},
      {"%*d", {5, 5}},              // widths from arguments
      {"%k", {5}},                  // unknown conversion
      {"%n", {5}},
      {"trailing %", {}},
      {"%2147483648d", {5}},        // width beyond INT_MAX
      {"%.2147483648d", {5}},
      {"%#f", {1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatPrintf(c.pattern, c.arguments), std::nullopt);
  }
}

// Texts longer than INT_MAX characters (C's limit on a formatted result) are refused, and a width or
// precision that would make one is refused before anything is written: these used to cost seconds
// and gigabytes before failing.
TEST(FormatPrintf, RefusesWidthsAndPrecisionsThatCannotBeMet) {
  // The sums pass INT_MAX narrowly. Two widths of 1073741824 fit one by one but add up to
  // 2147483648, and "x" before a width of 2147483647 gives the same total.
  const struct {
    const char* pattern;
    std::vector<FormatArgument> arguments;
  } cases[] = {
      {"x%2147483647d", {5}},                       // one literal character too many
      {"%2147483647d%d", {5, 5}},                   // the second conversion has no room left
      {"%1073741824d%1073741824d", {5, 5}},
      {"x%.2147483647d", {5}},
      {"x%-2147483647u", {5u}},
      {"x%.2147483647x", {5}},
      {"%.2147483647f", {1.5}},                     // "1." and the digits
      {"x%.2147483647e", {1.5}},
      {"x%.2147483647a", {1.5}},
      {"x%2147483647s", {"text"}},
      {"x%2147483647c", {65}},
      {"x%2147483647p", {static_cast<const void*>(nullptr)}},
      {"x%2147483647g", {1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatPrintf(c.pattern, c.arguments), std::nullopt);
  }
  // Values that take no digits still fit, as they do in C.
  EXPECT_EQ(format("x%.2147483646f|%.2147483600e", {std::nan(""), -INFINITY}), "xnan|-inf");
  EXPECT_EQ(format("x%.0d", {0}), "x");
}

// Precision zeros, alternate forms and padding written in one go agree with C.
TEST(FormatPrintf, PrecisionZerosAndAlternateForms) {
  // In "%08.3d" the precision switches the zero flag off, so 8 becomes five spaces and "008".
  const char* patterns[] = {"%#o", "%#.0o", "%#.5o", "%#8o", "%#-8o|", "%.3d", "%08.3d", "%-8.3d|",
                            "%+.4d", "% .4i", "%#.6x", "%#010x", "%#-10X|", "%.0d", "%5.0d|"};
  const long long values[] = {0, 1, 8, -5, 255, 4096};
  for (const char* pattern : patterns) {
    for (long long value : values) {
      SCOPED_TRACE(std::string(pattern) + " " + std::to_string(value));
      char expected[64];
      std::snprintf(expected, sizeof expected, pattern, static_cast<int>(value));
      EXPECT_EQ(formatPrintf(pattern, std::vector<FormatArgument>{value}), std::string(expected));
    }
  }
}

TEST(FormatPrintf, ThroughNSString) {
  EXPECT_EQ(vq::platform::NSString::stringWithFormat("%s=%03d", "n", 7)->view(), "n=007");
  // A refused pattern reaches the caller as a null reference, not as an empty string.
  EXPECT_FALSE(vq::platform::NSString::stringWithFormat("%d"));
}

using FormatPrintfUnderDecimalComma = DecimalCommaLocale;

// C's printf family takes the decimal separator from the current C locale, so a formatter that
// leaned on it would not give the points expected here.
TEST_F(FormatPrintfUnderDecimalComma, NumbersIgnoreTheCLocale) {
  EXPECT_EQ(format("%.2f %g %e", {1.5, 0.25, 1234.5}), "1.50 0.25 1.234500e+03");
  EXPECT_EQ(format("%d", {1234567}), "1234567");
}

}  // namespace
