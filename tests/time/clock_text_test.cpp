#include "Vestiquarion_macOS/time/clock_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/format.hpp"
#include "Vestiquarion_macOS/text/padding.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::FormatTime1;
using Vestiquarion_macOS::secondsToString;
using Vestiquarion_macOS::Time;

TEST(ClockText, AllThreeOperationsOnTheClockTable) {
  const struct {
    double seconds;
    const char* expected;
  } cases[] = {
      {0, "00:00"},
      {0.4, "00:00"},
      {0.5, "00:01"},
      {2.5, "00:03"},
      {30, "00:30"},
      {59, "00:59"},
      {59.5, "01:00"},
      {60, "01:00"},
      {90, "01:30"},
      {90.4, "01:30"},
      {3599, "59:59"},
      {3600, "60:00"},
      {6000, "100:00"},
      {86399, "1439:59"},
      {86400, "1440:00"},
      {90061.7, "1501:02"},
      // Minute counts beyond 32 bits keep all their digits.
      {1e12, "16666666666:40"},
      // Negative durations: one sign before the magnitude's text; nothing that rounds to zero is signed.
      {-0.0, "00:00"},
      {-0.4, "00:00"},
      {-0.5, "-00:01"},
      {-2.5, "-00:03"},
      {-30, "-00:30"},
      {-60, "-01:00"},
      {-61, "-01:01"},
      {-3600, "-60:00"},
      // The ends of the signed 64-bit range, and beyond.
      {-0x1p63, "-153722867280912930:08"},
      {9223372036854774784.0, "153722867280912913:04"},
      {0x1p63, "--:--"},
      {-0x1p64, "--:--"},
      {1e300, "--:--"},
      {std::numeric_limits<double>::quiet_NaN(), "--:--"},
      {std::numeric_limits<double>::infinity(), "--:--"},
      {-std::numeric_limits<double>::infinity(), "--:--"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(secondsToString(c.seconds), c.expected);
    EXPECT_EQ(FormatTime1(c.seconds), c.expected);
    EXPECT_EQ(Time::formatted1(c.seconds), c.expected);
  }
}

// The text written straight into a buffer agrees with the two plain ways of writing it: the printf
// format, and paddingWith on each field, over durations of every magnitude and both signs.
TEST(ClockText, AgreesWithTheFormatAndPaddingWithEverywhere) {
  const auto reference = [](double seconds, bool viaFormat) -> std::string {
    const double rounded = std::round(seconds);
    if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return "--:--";
    const auto whole = static_cast<std::int64_t>(rounded);
    const std::uint64_t magnitude =
        whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    const char* sign = whole < 0 ? "-" : "";
    if (viaFormat) {
      const vq::platform::FormatArgument arguments[] = {sign, magnitude / 60, magnitude % 60};
      return vq::platform::formatPrintf("%s%02llu:%02llu", arguments).value();
    }
    return sign + vq::paddingWith(static_cast<std::int64_t>(magnitude / 60), 2) + ":" +
           vq::paddingWith(static_cast<std::int64_t>(magnitude % 60), 2);
  };
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> exponent(-3, 20);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = i % 4 == 0 ? static_cast<double>(random() % 7200) / 2 : std::pow(10.0, exponent(random));
    const double seconds = random() % 2 ? magnitude : -magnitude;
    SCOPED_TRACE(seconds);
    ASSERT_EQ(secondsToString(seconds), reference(seconds, true));
    ASSERT_EQ(FormatTime1(seconds), reference(seconds, false));
  }
}

}  // namespace
