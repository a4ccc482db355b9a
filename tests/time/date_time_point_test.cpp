// The date formatters on std::chrono::system_clock time points.
#include "Vestiquarion_macOS/time/date_formatter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "support/date_settings.hpp"

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using TimePoint = system_clock::time_point;
using Vestiquarion_macOS::DateFormatter;

// f2's text of a count of milliseconds in UTC, worked out with the proleptic Gregorian calendar
// alone (days to civil dates by eras of 400 years), independently of the platform's formatter.
std::string referenceF2(std::int64_t count) {
  const std::int64_t perDay = 86'400'000;
  std::int64_t days = count / perDay;
  std::int64_t inDay = count % perDay;
  // Division truncates toward zero, so a count before 1970 leaves a negative remainder. Borrowing
  // a day makes it a floor: -1 becomes day -1 with 86399999 ms in the day, the last millisecond of
  // 1969-12-31.
  if (inDay < 0) {
    inDay += perDay;
    --days;
  }
  // Counts days from 0000-03-01 instead of 1970-01-01. With years starting in March, the leap day
  // is the last day of its year and shifts no month's offset.
  days += 719468;
  // Subtracting 146096 first makes the division round down for negative days too, which keeps
  // dayOfEra within 0 to 146096.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999 gives year 399; without the final term it would give 400.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months from March on repeat in groups of five that total 153 days. Day 305 gives 1527 / 153 =
  // 9, which is December, and the next line then gives day 31.
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(inDay / 3'600'000),
                static_cast<long long>(inDay / 60'000 % 60), static_cast<long long>(inDay / 1000 % 60),
                static_cast<long long>(inDay % 1000));
  return text;
}

TEST(DateFormatterTimePoint, MillisecondsShownExactly) {
  const ScopedDateSettings settings("en_US", "UTC");
  // Finer counts round down, not to the nearest: 1999 microseconds show as .001, and one
  // microsecond before the epoch falls in the last millisecond of 1969.
  const struct {
    TimePoint date;
    const char* text;
  } cases[] = {
      {TimePoint(milliseconds(1494340215123)), "2017-05-09T14:30:15.123Z"},
      {TimePoint(std::chrono::microseconds(1999)), "1970-01-01T00:00:00.001Z"},
      {TimePoint(milliseconds(-1)), "1969-12-31T23:59:59.999Z"},
      {TimePoint(std::chrono::microseconds(-1)), "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateFormatter::f2().formatted(c.date), c.text);
  // Time points of other resolutions are accepted too, here whole hours and floating-point
  // seconds.
  EXPECT_EQ(DateFormatter::f1().formatted(std::chrono::time_point<system_clock, std::chrono::hours>(std::chrono::hours(24))),
            "1970-01-02");
  EXPECT_EQ(DateFormatter::f5().formatted(std::chrono::time_point<system_clock, std::chrono::duration<double>>(
                std::chrono::duration<double>(1.5))),
            "00:00:01.500");
}

TEST(DateFormatterTimePoint, AgreesWithTheCalendarOnRandomMilliseconds) {
  const ScopedDateSettings settings("en_US", "UTC");
  // The fixed seed makes a failing count reproducible.
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 3000; ++i) {
    // 1900 to 2200.
    const auto count = static_cast<std::int64_t>(random() % 9'467'280'000'000) - 2'208'988'800'000;
    // These years also fit a clock that counts nanoseconds in 64 bits, so the conversion can't
    // overflow.
    const TimePoint date{milliseconds(count)};
    const auto text = DateFormatter::f2().formatted(date);
    // Stops the test on a mismatch or an absent text, so the dereference below always has a value.
    ASSERT_EQ(text, referenceF2(count)) << count;
    // And back: the same time point, to the millisecond.
    EXPECT_EQ(DateFormatter::f2().dateFromString<TimePoint>(*text), date) << *text;
  }
}

TEST(DateFormatterTimePoint, ParsedAsTimePoints) {
  // f1's text names no zone and is read as midnight in the current one, so the 24 hours expected
  // below hold only in UTC.
  const ScopedDateSettings settings("en_US", "UTC");
  const struct {
    DateFormatter formatter;
    const char* text;
    std::optional<TimePoint> date;
  } cases[] = {
      {DateFormatter::f1(), "1970-01-02", TimePoint(std::chrono::hours(24))},
      {DateFormatter::f2(), "2017-05-09T22:30:15.123+08:00", TimePoint(milliseconds(1494340215123))},
      {DateFormatter::f2(), "1969-12-31T23:59:59.999Z", TimePoint(milliseconds(-1))},
      {DateFormatter::f1(), "2023-02-30", std::nullopt},
      {DateFormatter::f1(), "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.formatter.dateFromString<TimePoint>(c.text), c.date);
  }
  // The clock counts nanoseconds in libstdc++, which hold 1677-09-21 to 2262-04-11, and
  // microseconds in libc++, which hold every four-digit year.
  if constexpr (std::same_as<system_clock::duration, std::chrono::nanoseconds>) {
    // Signed 64-bit nanoseconds end at about ±9223372036.85 seconds. Midnight of 2262-04-12 is
    // 9223372800, just past that, so the text gives nothing although part of the day before is
    // representable.
    const struct {
      const char* text;
      std::optional<TimePoint> date;
    } edges[] = {
        {"2262-04-11", TimePoint(milliseconds(9223286400000))},
        {"2262-04-12", std::nullopt},
        {"1677-09-22", TimePoint(milliseconds(-9223286400000))},
        {"1677-09-21", std::nullopt},
        {"9999-12-31", std::nullopt},
    };
    for (const auto& c : edges) EXPECT_EQ(DateFormatter::f1().dateFromString<TimePoint>(c.text), c.date) << c.text;
  } else {
    // In nanoseconds this would be about 2.5e20, beyond the 9.2e18 limit, so it is expected only
    // of a coarser clock.
    EXPECT_EQ(DateFormatter::f1().dateFromString<TimePoint>("9999-12-31"), TimePoint(milliseconds(253402214400000)));
  }
  EXPECT_TRUE(DateFormatter::f1().dateFromString("9999-12-31")) << "a date, only not one a time point holds";
}

}  // namespace
