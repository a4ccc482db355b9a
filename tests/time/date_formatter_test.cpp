#include "Vestiquarion_macOS/time/date_formatter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/date_settings.hpp"

namespace {

using platform::NSDate;
using Vestiquarion_macOS::DateFormatter;

// 2017-05-09 14:30:15.250 UTC.
constexpr double kMay9 = 1494340215.25;
// 2018-12-31 12:00 UTC: a Monday in the first week of 2019 (US and ISO weeks alike).
constexpr double kNewYearsEve2018 = 1546257600;
// 2017-01-01 12:00 UTC: a Sunday, in the last ISO week of 2016.
constexpr double kNewYearsDay2017 = 1483272000;

const struct {
  const char* name;
  DateFormatter (*instance)();
} kInstances[] = {
    {"f1", &DateFormatter::f1}, {"f2", &DateFormatter::f2}, {"f4", &DateFormatter::f4},
    {"f5", &DateFormatter::f5}, {"f6", &DateFormatter::f6},
};

std::optional<std::string> formatted(DateFormatter formatter, double seconds) {
  return formatter.formatted(NSDate::dateWithTimeIntervalSince1970(seconds));
}

TEST(DateFormatterFormatted, EveryInstanceInUtcAndAtPlusEight) {
  const struct {
    const char* zone;
    double seconds;
    const char* expected[5];  // f1, f2, f4, f5, f6
  } cases[] = {
      {"UTC", kMay9, {"2017-05-09", "2017-05-09T14:30:15.250Z", "2017-5-9", "14:30:15.250", "2017年05月09日"}},
      {"GMT+08:00",
       kMay9,
       {"2017-05-09", "2017-05-09T22:30:15.250+08:00", "2017-5-9", "22:30:15.250", "2017年05月09日"}},
      // Four hours later it is already the next day at +08:00.
      {"GMT+08:00",
       kMay9 + 4 * 3600,
       {"2017-05-10", "2017-05-10T02:30:15.250+08:00", "2017-5-10", "02:30:15.250", "2017年05月10日"}},
      // The calendar year, not the week-based one (which would be 2019).
      {"UTC",
       kNewYearsEve2018,
       {"2018-12-31", "2018-12-31T12:00:00.000Z", "2018-12-31", "12:00:00.000", "2018年12月31日"}},
  };
  for (const auto& c : cases) {
    ScopedDateSettings settings("en_US", c.zone);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(std::string(c.zone) + " " + kInstances[i].name);
      EXPECT_EQ(formatted(kInstances[i].instance(), c.seconds), c.expected[i]);
    }
  }
}

TEST(DateFormatterFormatted, CalendarYearUnderUsAndIsoWeeks) {
  for (const char* locale : {"en_US", "de_DE", "en_GB"}) {
    SCOPED_TRACE(locale);
    ScopedDateSettings settings(locale, "UTC");
    EXPECT_EQ(formatted(DateFormatter::f1(), kNewYearsDay2017), "2017-01-01");
    EXPECT_EQ(formatted(DateFormatter::f4(), kNewYearsDay2017), "2017-1-1");
    EXPECT_EQ(formatted(DateFormatter::f6(), kNewYearsDay2017), "2017年01月01日");
    EXPECT_EQ(formatted(DateFormatter::f1(), kNewYearsEve2018), "2018-12-31");
  }
}

TEST(DateFormatterFormatted, AbsentOnlyWithoutADate) {
  ScopedDateSettings settings("en_US", "UTC");
  for (const auto& instance : kInstances) {
    SCOPED_TRACE(instance.name);
    EXPECT_EQ(instance.instance().formatted(nullptr), std::nullopt);
    EXPECT_TRUE(formatted(instance.instance(), -62135596800.0)) << "0001-01-01";
  }
  // No calendar holds these.
  EXPECT_EQ(formatted(DateFormatter::f1(), NAN), std::nullopt);
  EXPECT_EQ(formatted(DateFormatter::f2(), INFINITY), std::nullopt);
}

TEST(DateFormatterDateFromString, ReadsBackWhatItWrites) {
  for (const char* zone : {"UTC", "GMT+08:00", "America/New_York"}) {
    SCOPED_TRACE(zone);
    ScopedDateSettings settings("en_US", zone);
    for (double seconds : {kMay9, kNewYearsEve2018, kNewYearsDay2017, 0.0, -1.5}) {
      SCOPED_TRACE(seconds);
      const auto exact = formatted(DateFormatter::f2(), seconds);
      ASSERT_TRUE(exact);
      auto instant = DateFormatter::f2().dateFromString(*exact);
      ASSERT_TRUE(instant) << *exact;
      EXPECT_EQ(instant->timeIntervalSince1970(), seconds);
      // f1 and f6 keep the day: they read back as its first moment, which writes the same text.
      for (DateFormatter day : {DateFormatter::f1(), DateFormatter::f4(), DateFormatter::f6()}) {
        const auto text = formatted(day, seconds);
        ASSERT_TRUE(text);
        auto midnight = day.dateFromString(*text);
        ASSERT_TRUE(midnight) << *text;
        EXPECT_LE(midnight->timeIntervalSince1970(), seconds);
        EXPECT_GT(midnight->timeIntervalSince1970(), seconds - 86400);
        EXPECT_EQ(day.formatted(midnight), text);
      }
    }
  }
}

TEST(DateFormatterDateFromString, TheNewYearRoundTripInUtc) {
  ScopedDateSettings settings("en_US", "UTC");
  auto day = DateFormatter::f1().dateFromString("2018-12-31");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->timeIntervalSince1970(), kNewYearsEve2018 - 12 * 3600);
  auto instant = DateFormatter::f2().dateFromString("2018-12-31T12:00:00.000Z");
  ASSERT_TRUE(instant);
  EXPECT_EQ(instant->timeIntervalSince1970(), kNewYearsEve2018);
}

TEST(DateFormatterDateFromString, TimeOfDayInTheCurrentZone) {
  for (const char* zone : {"UTC", "GMT+08:00"}) {
    SCOPED_TRACE(zone);
    ScopedDateSettings settings("en_US", zone);
    auto date = DateFormatter::f5().dateFromString("14:30:15.250");
    ASSERT_TRUE(date);
    EXPECT_EQ(formatted(DateFormatter::f5(), date->timeIntervalSince1970()), "14:30:15.250");
    EXPECT_EQ(formatted(DateFormatter::f1(), date->timeIntervalSince1970()), "1970-01-01");
  }
}

TEST(DateFormatterDateFromString, AbsentUnlessTheWholeTextIsAValidDate) {
  ScopedDateSettings settings("en_US", "UTC");
  const struct {
    DateFormatter formatter;
    const char* text;
  } cases[] = {
      {DateFormatter::f1(), "not a date"},
      {DateFormatter::f1(), ""},
      {DateFormatter::f1(), "2023-02-30"},
      {DateFormatter::f1(), "2017-05-09xyz"},
      {DateFormatter::f1(), "2017-05-09 "},
      {DateFormatter::f1(), "2017-05-09T14:30:15.250Z"},
      {DateFormatter::f1(), "2017-05-\xFF"},
      {DateFormatter::f2(), "2017-05-09"},
      {DateFormatter::f2(), "2017-05-09T14:30:15.250"},
      {DateFormatter::f2(), "2017-05-09T25:30:15.250Z"},
      {DateFormatter::f5(), "14:60:00.000"},
      {DateFormatter::f6(), "2017-05-09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(c.formatter.dateFromString(c.text));
  }
}

// Many threads read the shared instances for the first time at once and format in parallel.
TEST(DateFormatterConcurrency, SharedInstancesFromManyThreadsAtOnce) {
  ScopedDateSettings settings("en_US", "UTC");
  constexpr int kThreads = 12;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      const DateFormatter instances[] = {DateFormatter::f1(), DateFormatter::f2(), DateFormatter::f4(),
                                         DateFormatter::f5(), DateFormatter::f6()};
      const char* expected[] = {"2017-05-09", "2017-05-09T14:30:15.250Z", "2017-5-9", "14:30:15.250", "2017年05月09日"};
      for (int i = 0; i < 200; ++i) {
        const int k = i % 5;
        const auto text = formatted(instances[k], kMay9);
        auto back = text ? instances[k].dateFromString(*text) : nullptr;
        if (text != expected[k] || !back) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
