#include "Vestiquarion_macOS/time/date_formatter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/json/json_object_or_null.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "support/date_settings.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::DateFormatter;
using vq::platform::NSDate;

// 2017-05-09 14:30:15.250 UTC.
constexpr double kMay9 = 1494340215.25;
// 2018-12-31 12:00 UTC: a Monday in the first week of 2019 (US and ISO weeks alike).
constexpr double kNewYearsEve2018 = 1546257600;
// 2017-01-01 12:00 UTC: a Sunday, in the last ISO week of 2016.
constexpr double kNewYearsDay2017 = 1483272000;
// 0001-01-01 00:00 UTC and 144684-01-01 00:00 UTC, the ends of the readable range in UTC, and
// 10000-01-01 00:00 UTC within it.
constexpr double kYearOne = -62135596800;
constexpr double kPastLastYear = 4503618835200;
constexpr double kYearTenThousand = 253402300800;

// Locales whose own calendar or digits differ from the Gregorian calendar and ASCII digits, and
// some whose do not.
constexpr const char* kLocales[] = {"en_US", "de_DE", "ja_JP", "th_TH", "ar_EG", "fa_IR", "ja_JP@calendar=japanese"};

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
  // The same texts in every locale: the Gregorian year (not 2560 nor Heisei 29), ASCII digits.
  for (const char* locale : kLocales) {
    for (const auto& c : cases) {
      ScopedDateSettings settings(locale, c.zone);
      for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(std::string(locale) + " " + c.zone + " " + kInstances[i].name);
        EXPECT_EQ(formatted(kInstances[i].instance(), c.seconds), c.expected[i]);
      }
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

TEST(DateFormatterFormatted, AbsentWithoutADateOrOutsideTheReadableRange) {
  ScopedDateSettings settings("en_US", "UTC");
  for (const auto& instance : kInstances) {
    SCOPED_TRACE(instance.name);
    EXPECT_EQ(instance.instance().formatted(nullptr), std::nullopt);
    EXPECT_TRUE(formatted(instance.instance(), kYearOne));
    EXPECT_TRUE(formatted(instance.instance(), kYearTenThousand));
    EXPECT_TRUE(formatted(instance.instance(), kPastLastYear - 0.001));
    EXPECT_EQ(formatted(instance.instance(), kYearOne - 0.001), std::nullopt);
    EXPECT_EQ(formatted(instance.instance(), kPastLastYear), std::nullopt);
    // 0003-10-26 BC would read back as AD 3; no text reads as 144684-01-01.
    EXPECT_EQ(formatted(instance.instance(), -62204716800), std::nullopt);
    EXPECT_EQ(formatted(instance.instance(), 1e15), std::nullopt);
  }
  EXPECT_EQ(formatted(DateFormatter::f1(), kYearOne), "0001-01-01");
  EXPECT_EQ(formatted(DateFormatter::f1(), kYearTenThousand), "10000-01-01");
  EXPECT_EQ(formatted(DateFormatter::f2(), kPastLastYear - 0.001), "144683-12-31T23:59:59.999Z");
  EXPECT_EQ(formatted(DateFormatter::f1(), NAN), std::nullopt);
  EXPECT_EQ(formatted(DateFormatter::f2(), INFINITY), std::nullopt);
  EXPECT_EQ(formatted(DateFormatter::f2(), -INFINITY), std::nullopt);
  // The range is in local time: eight hours east, the first instant of UTC year 1 is already in.
  ScopedDateSettings east("en_US", "GMT+08:00");
  EXPECT_EQ(formatted(DateFormatter::f2(), kYearOne - 0.001), "0001-01-01T07:59:59.999+08:00");
  EXPECT_EQ(formatted(DateFormatter::f2(), kYearOne - 8 * 3600 - 0.001), std::nullopt);
  EXPECT_EQ(formatted(DateFormatter::f2(), kPastLastYear - 8 * 3600), std::nullopt);
}

// A zone used often enough for the thread to keep its offsets by year, then asked about instants
// beyond any calendar, whose year number no table holds.
TEST(DateFormatterFormatted, InstantsFarBeyondTheRangeInAZoneWithClockChanges) {
  ScopedDateSettings settings("en_US", "America/New_York");
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(formatted(DateFormatter::f2(), 1494340215.0 + 86400.0 * i));
  for (const double seconds : {1e185, -1e185, 1e300, -0x1p62, 0x1p70}) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(formatted(DateFormatter::f2(), seconds), std::nullopt);
  }
  EXPECT_EQ(formatted(DateFormatter::f2(), 1494340215.25), "2017-05-09T10:30:15.250-04:00");
}

// Every text written near both ends and beyond 9999 reads back to its instant.
TEST(DateFormatterFormatted, TextsOfTheWholeRangeReadBack) {
  ScopedDateSettings settings("en_US", "America/New_York");
  std::mt19937_64 random(144683);
  std::uniform_int_distribution<std::int64_t> anywhere(-62135596800000 + 86400000, 4503618835200000 - 86400000);
  for (int i = 0; i < 2000; ++i) {
    const double seconds = static_cast<double>(anywhere(random)) / 1000;
    const auto text = formatted(DateFormatter::f2(), seconds);
    ASSERT_TRUE(text) << seconds;
    const auto back = DateFormatter::f2().dateFromString(*text);
    ASSERT_TRUE(back) << *text;
    ASSERT_EQ(back->timeIntervalSince1970(), seconds) << *text;
  }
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

// Every formatted instant, in every locale and zone, is the same text as under en_US and reads back:
// f2 to the millisecond, the day formats to the first moment of that day, f5 to the time of day.
TEST(DateFormatterDateFromString, SweepOfLocalesAndZonesReadsBackExactly) {
  // In milliseconds, so that each instant is a whole millisecond that f2 writes and reads exactly.
  // May 2017, two New Years, the epoch and just before it, the Julian switch, the DST edges of New
  // York and of Lord Howe (half an hour), near both ends, 2000-02-29, 2100-03-01.
  // clang-format off
  std::vector<std::int64_t> milliseconds = {
      1494340215250, 1546257600000, 1483272000000, 0, -1, -12219292801000, -12219292800000,
      1489301999999, 1489302000000, 1509861599999, 1509861600000,
      1491058799999, 1491058800000, 1506785399999, 1506785400000,
      -62135510400000, 253402214399999, 951782400000, 4107542400000};
  // clang-format on
  std::mt19937_64 random(2017);
  for (int i = 0; i < 300; ++i) {
    constexpr std::int64_t kFirst = -62135510400000;  // 0001-01-02
    constexpr std::int64_t kLast = 253402214399999;   // 9999-12-30 23:59:59.999
    milliseconds.push_back(kFirst + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(kLast - kFirst)));
  }
  std::vector<double> instants;
  for (std::int64_t ms : milliseconds) instants.push_back(static_cast<double>(ms) / 1000);
  const char* zones[] = {"UTC", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"};
  for (const char* zone : zones) {
    std::vector<std::optional<std::string>> english;
    {
      ScopedDateSettings settings("en_US", zone);
      for (double seconds : instants) {
        for (const auto& instance : kInstances) english.push_back(formatted(instance.instance(), seconds));
      }
    }
    for (const char* locale : kLocales) {
      ScopedDateSettings settings(locale, zone);
      std::size_t next = 0;
      for (double seconds : instants) {
        SCOPED_TRACE(std::string(locale) + " " + zone + " " + std::to_string(seconds));
        for (const auto& instance : kInstances) {
          SCOPED_TRACE(instance.name);
          const DateFormatter formatter = instance.instance();
          const auto text = formatted(formatter, seconds);
          ASSERT_TRUE(text);
          ASSERT_EQ(text, english[next++]);
          auto back = formatter.dateFromString(*text);
          ASSERT_TRUE(back) << *text;
          ASSERT_EQ(formatter.formatted(back), text);
          if (std::string_view(instance.name) == "f2") {
            ASSERT_EQ(back->timeIntervalSince1970(), seconds);
          } else if (std::string_view(instance.name) != "f5") {
            ASSERT_LE(back->timeIntervalSince1970(), seconds);
            ASSERT_GT(back->timeIntervalSince1970(), seconds - 86400);
          }
        }
      }
    }
  }
}

// Where a clock change skips midnight, the day reads back as its first moment.
TEST(DateFormatterDateFromString, DaysWithoutAMidnight) {
  const struct {
    const char* zone;
    const char* day;
    double firstMoment;  // 01:00 local
  } cases[] = {
      {"America/Sao_Paulo", "2010-10-17", 1287284400},
      {"America/Havana", "2010-03-14", 1268542800},
      {"Asia/Beirut", "2010-03-28", 1269727200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedDateSettings settings("en_US", c.zone);
    auto day = DateFormatter::f1().dateFromString(c.day);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->timeIntervalSince1970(), c.firstMoment);
    EXPECT_EQ(formatted(DateFormatter::f1(), c.firstMoment + 12 * 3600), c.day);
    EXPECT_EQ(formatted(DateFormatter::f2(), c.firstMoment).value().substr(10, 9), "T01:00:00");
  }
}

// Long fractions and digit runs give nothing, at once: ICU alone divides by zero from 35 fraction
// digits on, misreads 10 to 34, and takes quadratic time on a long run of digits. Leading zeros,
// which ICU reads rightly, read in linear time.
TEST(DateFormatterDateFromString, LongFractionsAndDigitRunsGiveNothing) {
  ScopedDateSettings settings("en_US", "UTC");
  for (const std::size_t digits : std::initializer_list<std::size_t>{10, 34, 35, 36, 200}) {
    SCOPED_TRACE(digits);
    EXPECT_FALSE(DateFormatter::f5().dateFromString("14:30:15." + std::string(digits, '4')));
    EXPECT_FALSE(DateFormatter::f2().dateFromString("2017-05-09T14:30:15." + std::string(digits, '4') + "Z"));
  }
  EXPECT_FALSE(DateFormatter::f1().dateFromString(std::string(160000, '9') + "-01-01"));
  EXPECT_FALSE(DateFormatter::f1().dateFromString(std::string(std::size_t{1} << 24, '9') + "-01-01"));
  const auto zeros = DateFormatter::f6().dateFromString("2017年05月" + std::string(std::size_t{1} << 24, '0') + "9日");
  ASSERT_TRUE(zeros);
  EXPECT_EQ(zeros->timeIntervalSince1970(), 1494288000);
}

// Dates written into JSON for other programs take the Gregorian calendar and ASCII digits too,
// with the caller's pattern.
TEST(JSONObjectOrNullDates, GregorianAndAsciiDigitsInEveryLocale) {
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    ScopedDateSettings settings(locale, "GMT+08:00");
    const auto dates = vq::platform::NSArray::arrayWithObjects({NSDate::dateWithTimeIntervalSince1970(kMay9),
                                                                NSDate::dateWithTimeIntervalSince1970(kYearTenThousand),
                                                                NSDate::dateWithTimeIntervalSince1970(kPastLastYear)});
    const auto converted = vq::platform::ref_cast<vq::platform::NSArray>(
        Vestiquarion_macOS::JSONObjectOrNull(dates, "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"));
    ASSERT_TRUE(converted);
    const auto text = vq::platform::ref_cast<vq::platform::NSString>(converted->objectAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->view(), "2017-05-09T22:30:15.250+08:00");
    // Year 10000 has its text; 144684, which no strict reader reads, has none, so no JSON form.
    const auto later = vq::platform::ref_cast<vq::platform::NSString>(converted->objectAtIndex(1));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->view(), "10000-01-01T08:00:00.000+08:00");
    EXPECT_EQ(vq::platform::ref_cast<vq::platform::NSNull>(converted->objectAtIndex(2)), vq::platform::NSNull::null());
    const auto plain = vq::platform::ref_cast<vq::platform::NSString>(
        vq::platform::ref_cast<vq::platform::NSArray>(Vestiquarion_macOS::JSONObjectOrNull(dates))->objectAtIndex(0));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->view(), "2017-05-09");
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
