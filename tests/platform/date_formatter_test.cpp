#include "platform/foundation/date_formatter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime.hpp"
#include "support/date_settings.hpp"

namespace {

using platform::NSDate;
using platform::NSDateFormatter;
using platform::Ref;

// 2017-05-09 14:30:15.250 UTC, a Tuesday.
constexpr double kMay9 = 1494340215.25;

Ref<NSDateFormatter> formatterWith(std::string_view pattern) {
  auto formatter = platform::make<NSDateFormatter>();
  formatter->setDateFormat(pattern);
  return formatter;
}

std::string formatted(std::string_view pattern, double seconds) {
  auto text = formatterWith(pattern)->stringFromDate(NSDate::dateWithTimeIntervalSince1970(seconds));
  return text ? text->str() : "(nil)";
}

TEST(NSDateFormatterStringFromDate, PatternsInUtc) {
  ScopedDateSettings settings("en_US", "UTC");
  const struct {
    const char* pattern;
    double seconds;
    const char* expected;
  } cases[] = {
      {"yyyy-MM-dd", kMay9, "2017-05-09"},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", kMay9, "2017-05-09T14:30:15.250Z"},
      {"yyyy-M-d", kMay9, "2017-5-9"},
      {"EEEE, MMMM d, yyyy h:mm a", kMay9, "Tuesday, May 9, 2017 2:30 PM"},
      {"yyyy年MM月dd日", kMay9, "2017年05月09日"},
      {"'o''clock' HH", kMay9, "o'clock 14"},
      {"", kMay9, ""},
      // Letters are passed to ICU as written: "YYYY" is the week-based year.
      {"YYYY-MM-dd", 1546257600, "2019-12-31"},
      {"yyyy-MM-dd HH:mm:ss.SSS", -0.001, "1969-12-31 23:59:59.999"},
      {"yyyy-MM-dd", 253402300799, "9999-12-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatted(c.pattern, c.seconds), c.expected);
  }
}

TEST(NSDateFormatterStringFromDate, CurrentZoneAndLocale) {
  {
    ScopedDateSettings settings("en_US", "GMT+08:00");
    EXPECT_EQ(formatted("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", kMay9), "2017-05-09T22:30:15.250+08:00");
  }
  {
    // Daylight saving time in May.
    ScopedDateSettings settings("en_US", "America/New_York");
    EXPECT_EQ(formatted("HH:mm ZZZZZ", kMay9), "10:30 -04:00");
  }
  {
    ScopedDateSettings settings("de_DE", "Europe/Berlin");
    EXPECT_EQ(formatted("EEEE, d. MMMM yyyy HH:mm", kMay9), "Dienstag, 9. Mai 2017 16:30");
  }
}

TEST(NSDateFormatterStringFromDate, NilWhereNoTextCanBeMade) {
  ScopedDateSettings settings("en_US", "UTC");
  EXPECT_FALSE(formatterWith("yyyy")->stringFromDate(nullptr));
  for (double seconds : {std::nan(""), double(INFINITY), -double(INFINITY), 1e300, -1e300}) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(formatted("yyyy-MM-dd", seconds), "(nil)");
  }
  // A letter that names no field makes the pattern invalid.
  EXPECT_EQ(formatted("yyyy-MM-dd t", kMay9), "(nil)");
  EXPECT_FALSE(formatterWith("yyyy-MM-dd t")->dateFromString("2017-05-09 t"));
}

TEST(NSDateFormatterStringFromDate, IllFormedPatternIsRepaired) {
  ScopedDateSettings settings("en_US", "UTC");
  auto formatter = formatterWith("'\xFF' yyyy");
  EXPECT_EQ(formatter->dateFormat(), "'\uFFFD' yyyy");
  EXPECT_EQ(formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(kMay9))->view(), "\uFFFD 2017");
}

TEST(NSDateFormatterDateFromString, StrictParsing) {
  ScopedDateSettings settings("en_US", "UTC");
  const struct {
    const char* pattern;
    const char* text;
    double seconds;  // NaN: nil expected
  } cases[] = {
      {"yyyy-MM-dd", "2017-05-09", 1494288000},
      {"yyyy-MM-dd", "2024-02-29", 1709164800},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "2017-05-09T22:30:15.250+08:00", kMay9},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "2017-05-09T14:30:15.250Z", kMay9},
      // The day of a time of day is 1970-01-01 in the current zone.
      {"HH:mm:ss.SSS", "14:30:15.250", 52215.25},
      {"yyyy-MM-dd", "2023-02-30", NAN},
      {"yyyy-MM-dd", "2023-02-29", NAN},
      {"yyyy-MM-dd", "2017-13-01", NAN},
      {"HH:mm:ss.SSS", "24:00:00.000", NAN},
      {"yyyy-MM-dd", "2017-05-09xyz", NAN},
      {"yyyy-MM-dd", "2017-05-09 ", NAN},
      {"yyyy-MM-dd", "2017-05", NAN},
      {"yyyy-MM-dd", "not a date", NAN},
      {"yyyy-MM-dd", "", NAN},
      {"", "", NAN},
      {"yyyy-MM-dd'T'HH", "2017-05-09 14", NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " <- " + c.text);
    auto date = formatterWith(c.pattern)->dateFromString(c.text);
    if (std::isnan(c.seconds)) {
      EXPECT_FALSE(date) << date->timeIntervalSince1970();
    } else {
      ASSERT_TRUE(date);
      EXPECT_EQ(date->timeIntervalSince1970(), c.seconds);
    }
  }
}

TEST(NSDateFormatterDateFromString, ReadsInTheCurrentZoneAndRoundTrips) {
  ScopedDateSettings settings("en_US", "GMT+08:00");
  auto timeOfDay = formatterWith("HH:mm:ss.SSS")->dateFromString("14:30:15.250");
  ASSERT_TRUE(timeOfDay);
  EXPECT_EQ(timeOfDay->timeIntervalSince1970(), 52215.25 - 8 * 3600);
  auto full = formatterWith("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
  for (double seconds : {kMay9, 0.0, -86400.5, 1546257600.0, 4102444799.999}) {
    SCOPED_TRACE(seconds);
    auto text = full->stringFromDate(NSDate::dateWithTimeIntervalSince1970(seconds));
    ASSERT_TRUE(text);
    auto back = full->dateFromString(text->view());
    ASSERT_TRUE(back) << text->view();
    EXPECT_EQ(back->timeIntervalSince1970(), std::floor(seconds * 1000) / 1000);
  }
}

TEST(NSDateFormatterSettings, FormatterKeepsWhatWasCurrentWhenMade) {
  ScopedDateSettings settings("en_US", "UTC");
  auto madeInUtc = formatterWith("HH:mm");
  const auto may9 = NSDate::dateWithTimeIntervalSince1970(kMay9);
  EXPECT_EQ(madeInUtc->stringFromDate(may9)->view(), "14:30");
  platform::setCurrentTimeZone("Asia/Tokyo");
  platform::setCurrentLocale("fr_FR");
  // The same pattern on the same thread: a formatter made now sees the change, the old one does not.
  EXPECT_EQ(formatted("HH:mm EEEE", kMay9), "23:30 mardi");
  EXPECT_EQ(madeInUtc->stringFromDate(may9)->view(), "14:30");
  platform::setCurrentTimeZone("UTC");
  EXPECT_EQ(formatted("HH:mm EEEE", kMay9), "14:30 mardi");
}

TEST(NSDateFormatterSettings, IdentifiersAndWhatTheyAccept) {
  ScopedDateSettings settings("en_US", "UTC");
  EXPECT_EQ(platform::currentLocaleIdentifier(), "en_US");
  EXPECT_EQ(platform::currentTimeZoneIdentifier(), "UTC");
  platform::setCurrentLocale("de-DE");
  EXPECT_EQ(platform::currentLocaleIdentifier(), "de_DE");
  platform::setCurrentLocale("fr_FR.UTF-8");
  EXPECT_EQ(platform::currentLocaleIdentifier(), "fr_FR");
  platform::setCurrentLocale("C.UTF-8");
  EXPECT_EQ(platform::currentLocaleIdentifier(), "en_US_POSIX");
  platform::setCurrentLocale(std::string_view("de\0DE", 5));
  platform::setCurrentLocale("\xFF");
  EXPECT_EQ(platform::currentLocaleIdentifier(), "en_US_POSIX");

  platform::setCurrentTimeZone("GMT+8");
  EXPECT_EQ(platform::currentTimeZoneIdentifier(), "GMT+08:00");
  for (std::string_view unknown : {"Mars/Olympus_Mons", "+08:00", "\xFF"}) {
    platform::setCurrentTimeZone(unknown);
    EXPECT_EQ(platform::currentTimeZoneIdentifier(), "GMT+08:00") << unknown;
  }
  EXPECT_EQ(formatted("ZZZZZ", kMay9), "+08:00");
}

TEST(NSDateFormatterRuntime, AnswersItsSelectors) {
  ScopedDateSettings settings("en_US", "UTC");
  using platform::msgSend;
  using platform::NSString;
  platform::Class cls = platform::objc_getClass("NSDateFormatter");
  ASSERT_EQ(cls, NSDateFormatter::classObject());
  EXPECT_EQ(platform::class_getSuperclass(cls), platform::NSObject::classObject());
  platform::id formatter = msgSend<platform::id>(msgSend<platform::id>(cls, "alloc"), "init");
  ASSERT_TRUE(platform::ref_cast<NSDateFormatter>(formatter));
  msgSend(formatter, "setDateFormat:", NSString::stringWithUTF8String("yyyy-MM-dd"));
  EXPECT_EQ(msgSend<Ref<NSString>>(formatter, "dateFormat")->view(), "yyyy-MM-dd");
  EXPECT_EQ(msgSend<Ref<NSString>>(formatter, "stringFromDate:", NSDate::dateWithTimeIntervalSince1970(kMay9))->view(),
            "2017-05-09");
  auto date = msgSend<Ref<NSDate>>(formatter, "dateFromString:", NSString::stringWithUTF8String("2017-05-09"));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->timeIntervalSince1970(), 1494288000);
  EXPECT_FALSE(msgSend<Ref<NSDate>>(formatter, "dateFromString:", Ref<NSString>()));
  EXPECT_EQ(platform::method_getTypeEncoding(
                platform::class_getInstanceMethod(cls, platform::sel_registerName("stringFromDate:"))),
            "@24@0:8@16");
  EXPECT_EQ(platform::property_getAttributes(platform::class_getProperty(cls, "dateFormat")), "T@\"NSString\",C,N");
}

// Formatters made per call on many threads while the current zone keeps changing: each text is the
// one of a zone that was current, and parsing it back gives the same instant.
TEST(DateFormatterConcurrency, PerCallFormattersWhileTheZoneChanges) {
  ScopedDateSettings settings("en_US", "UTC");
  std::atomic<bool> done{false};
  std::thread changer([&done] {
    for (int i = 0; !done.load(); ++i) platform::setCurrentTimeZone(i % 2 ? "UTC" : "GMT+08:00");
  });
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&wrong, t] {
      const char* patterns[] = {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "HH:mm:ss.SSS ZZZZZ"};
      for (int i = 0; i < 300; ++i) {
        auto formatter = formatterWith(patterns[(t + i) % 2]);
        const double seconds = kMay9 + t * 3600 + i;
        auto text = formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(seconds));
        auto back = text ? formatter->dateFromString(text->view()) : nullptr;
        const bool roundTrips = back && (i + t) % 2 == 0 && back->timeIntervalSince1970() == seconds;
        const bool timeOnly = back && (i + t) % 2 == 1;
        const bool zoneSeen = text && (text->view().ends_with("Z") || text->view().ends_with("+08:00"));
        if (!(zoneSeen && (roundTrips || timeOnly))) ++wrong;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  done = true;
  changer.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
