#include "Vestiquarion_macOS/time/clock_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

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

TEST(ClockText, FormatTime1AgreesWithSecondsToStringEverywhere) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> exponent(-3, 20);
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, exponent(random));
    const double seconds = random() % 2 ? magnitude : -magnitude;
    SCOPED_TRACE(seconds);
    ASSERT_EQ(FormatTime1(seconds), secondsToString(seconds));
  }
}

}  // namespace
