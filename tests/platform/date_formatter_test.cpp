#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/runtime.hpp"
#include "support/date_settings.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSDate;
using vq::platform::NSDateFormatter;
using vq::platform::Ref;

// 2017-05-09 14:30:15.250 UTC, a Tuesday.
constexpr double kMay9 = 1494340215.25;

Ref<NSDateFormatter> formatterWith(std::string_view pattern) {
  auto formatter = vq::platform::make<NSDateFormatter>();
  formatter->setDateFormat(pattern);
  return formatter;
}

Ref<NSDateFormatter> machineFormatterWith(std::string_view pattern) {
  auto formatter = formatterWith(pattern);
  formatter->setUsesMachineFormat(true);
  return formatter;
}

std::string textOrNil(const Ref<NSDateFormatter>& formatter, double seconds) {
  auto text = formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(seconds));
  return text ? text->str() : "(nil)";
}

std::string formatted(std::string_view pattern, double seconds) { return textOrNil(formatterWith(pattern), seconds); }

// Seconds since 1970 of a proleptic Gregorian date at midnight UTC, worked out by counting days, as
// a reference independent of ICU.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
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

TEST(NSDateFormatterSetDateFormat, AQuoteLeftOpenMakesThePatternInvalid) {
  ScopedDateSettings settings("en_US", "UTC");
  const struct {
    const char* pattern;
    const char* text;  // what the pattern would read if the quote were closed at the end
  } cases[] = {
      {"'", ""}, {"yyyy'abc", "2017abc"}, {"yyyy-MM-dd'", "2017-05-09"}, {"'''", "'"}, {"''''yyyy'", "''2017"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatted(c.pattern, kMay9), "(nil)");
    EXPECT_FALSE(formatterWith(c.pattern)->dateFromString(c.text));
    EXPECT_FALSE(machineFormatterWith(c.pattern)->dateFromString(c.text));
  }
  // Closed quotes, and doubled quotes inside and outside them, are literal text.
  EXPECT_EQ(formatted("''yyyy''", kMay9), "'2017'");
  EXPECT_EQ(formatted("'it''s' yyyy", kMay9), "it's 2017");
  EXPECT_TRUE(formatterWith("'it''s' yyyy")->dateFromString("it's 2017"));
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

// A fraction of any length counts its first three digits as milliseconds (ICU alone misreads ten
// digits or more and divides by zero from 35 on), on random fractions against that rule.
TEST(NSDateFormatterDateFromString, FractionsOfAnyLengthCountToTheMillisecond) {
  ScopedDateSettings settings("en_US", "UTC");
  const struct {
    const char* pattern;
    const char* before;
    const char* after;
    double seconds;  // of the text without its fraction
  } shapes[] = {
      {"HH:mm:ss.SSS", "14:30:15.", "", 52215},
      {"HH:mm:ss.S", "14:30:15.", "", 52215},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "2017-05-09T22:30:15.", "+08:00", 1494340215},
      {"ss.SSS 'and' ss.SSS", "15.", " and 15.", 15},  // the second fraction decides
  };
  std::mt19937 random(15);
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.pattern);
    auto formatter = formatterWith(shape.pattern);
    for (int i = 0; i < 1500; ++i) {
      const std::size_t length = 1 + random() % 60;
      std::string digits;
      for (std::size_t d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
      const std::string filled = (digits + "00").substr(0, 3);
      std::string text = shape.before + digits + shape.after;
      if (std::string_view(shape.after).starts_with(" and"))
        text = shape.before + std::string("999") + shape.after + digits;
      SCOPED_TRACE(text);
      auto date = formatter->dateFromString(text);
      ASSERT_TRUE(date);
      EXPECT_EQ(date->timeIntervalSince1970(), (shape.seconds * 1000 + std::stoi(filled)) / 1000.0);
    }
  }
  // Abutting the next field, a fraction is read for its letters only: a long one is no date.
  EXPECT_FALSE(formatterWith("ss.SSSmm")->dateFromString("15." + std::string(40, '4') + "30"));
  EXPECT_EQ(formatterWith("ss.SSSmm")->dateFromString("15.44430")->timeIntervalSince1970(), 1815444 / 1000.0);
  // Digits of the locale's numbering count alike.
  ScopedDateSettings arabic("ar_EG", "UTC");
  auto date = formatterWith("HH:mm:ss.SSS")->dateFromString("١٤:٣٠:١٥.٤٤٤٤٤٤٤٤٤٤٤٤");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->timeIntervalSince1970(), 52215444 / 1000.0);
}

// Fractions where ICU finds them though the text has something before the digits (white space,
// a sign), or where a pattern reads one of 35 digits or more: right or absent, never a division by
// zero inside ICU.
TEST(NSDateFormatterDateFromString, FractionsIcuWouldDivideByZeroOn) {
  ScopedDateSettings settings("en_US", "UTC");
  const std::string forty(40, '4');
  const struct {
    std::string pattern;
    std::string text;
    std::optional<double> seconds;
  } cases[] = {
      {"HH:S", "12: " + forty, 43200.444},
      {"HH:S", "12:\n" + forty, 43200.444},
      {"HH S", "12 " + forty, 43200.444},
      {"HH:S", "12:-" + forty, std::nullopt},
      {"HH" + std::string(36, 'S'), "12" + std::string(36, '4'), std::nullopt},
      {"S HH:S", " " + forty + " 12:" + forty, 43200.444},
      {"S\x14S", "\n" + forty + "\x14" + forty, 0.444},
      // ICU reads an exponent into a numeric field: its digits count with the fraction's.
      {"ss.S", "15.4445e" + std::string(30, '0') + "1", 15.444},
      {"ss.S", "15.4445E+" + std::string(30, '0') + "1", 15.444},
      {"H:m:s.S\x99S", "4:0:" + std::string(33, '0') + "54.44450000000e" + std::string(19, '0') + "54444", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern + " | " + c.text);
    const auto date = formatterWith(c.pattern)->dateFromString(c.text);
    ASSERT_EQ(bool(date), c.seconds.has_value());
    if (date) {
      EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.seconds);
    }
  }
}

TEST(NSDateFormatterDateFromString, LongDigitRunsAreRefusedUnread) {
  ScopedDateSettings settings("en_US", "UTC");
  // Read by ICU, a mebibyte of digits would take minutes.
  EXPECT_FALSE(formatterWith("yyyy-MM-dd")->dateFromString(std::string(1 << 20, '9') + "-01-01"));
  EXPECT_FALSE(formatterWith("HH:mm:ss.SSS")->dateFromString("14:30:15." + std::string(1 << 20, '4')));
  // Leading zeros within the bound still read as the plain formatter always did.
  EXPECT_EQ(formatterWith("yyyy-MM-dd")->dateFromString(std::string(60, '0') + "2017-05-09")->timeIntervalSince1970(),
            1494288000);
  // What a long pattern writes it reads back.
  const std::string pattern = "ss." + std::string(100, 'S') + " " + std::string(70, 'y');
  const std::string text = formatted(pattern, 15.25);
  EXPECT_EQ(formatterWith(pattern)->dateFromString(text)->timeIntervalSince1970(), 15.25);
}

TEST(NSDateFormatterMachineFormat, GregorianAndAsciiDigitsInEveryLocale) {
  const struct {
    const char* locale;
    const char* withTheLocale;  // what the plain formatter writes
  } cases[] = {
      {"en_US", "2017-05-09T22:30:15.250+08:00"},
      {"th_TH", "2560-05-09T22:30:15.250+08:00"},
      {"ar_EG", "٢٠١٧-٠٥-٠٩T٢٢:٣٠:١٥.٢٥٠+08:00"},
      {"fa_IR", "۱۳۹۶-۰۲-۱۹T۲۲:۳۰:۱۵.۲۵۰+08:00"},
      {"ja_JP@calendar=japanese", "0029-05-09T22:30:15.250+08:00"},
      {"zh_CN@numbers=hanidec", "二〇一七-〇五-〇九T二二:三〇:一五.二五〇+08:00"},
      {"th-TH-u-ca-buddhist-nu-thai", "๒๕๖๐-๐๕-๐๙T๒๒:๓๐:๑๕.๒๕๐+08:00"},
  };
  const char* pattern = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ScopedDateSettings settings(c.locale, "GMT+08:00");
    EXPECT_EQ(formatted(pattern, kMay9), c.withTheLocale);
    auto machine = machineFormatterWith(pattern);
    EXPECT_EQ(textOrNil(machine, kMay9), "2017-05-09T22:30:15.250+08:00");
    auto back = machine->dateFromString("2017-05-09T14:30:15.250Z");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timeIntervalSince1970(), kMay9);
  }
  // Names stay the locale's; only the calendar and the digits change.
  ScopedDateSettings thai("th_TH", "UTC");
  EXPECT_EQ(textOrNil(machineFormatterWith("d MMMM yyyy"), kMay9), "9 พฤษภาคม 2017");
  ScopedDateSettings german("de_DE", "UTC");
  EXPECT_EQ(textOrNil(machineFormatterWith("EEEE, d. MMMM yyyy"), kMay9), "Dienstag, 9. Mai 2017");
}

// Every instant from year 1 to 9999, in UTC, against days counted by hand: no Julian dates.
TEST(NSDateFormatterMachineFormat, ProlepticGregorianCalendar) {
  ScopedDateSettings settings("en_US", "UTC");
  auto machine = machineFormatterWith("yyyy-MM-dd HH:mm:ss");
  // Before 15 October 1582 the plain calendar counts Julian dates.
  EXPECT_EQ(textOrNil(machine, -12219292801), "1582-10-14 23:59:59");
  EXPECT_EQ(formatted("yyyy-MM-dd HH:mm:ss", -12219292801), "1582-10-04 23:59:59");
  EXPECT_EQ(textOrNil(machine, -62135596800), "0001-01-01 00:00:00");
  std::mt19937_64 random(1582);
  for (int i = 0; i < 4000; ++i) {
    const auto year = static_cast<std::int64_t>(1 + random() % 9999);
    const auto month = static_cast<unsigned>(1 + random() % 12);
    const auto day = static_cast<unsigned>(1 + random() % 28);
    const auto secondOfDay = static_cast<std::int64_t>(random() % 86400);
    const double seconds = static_cast<double>(daysFromCivil(year, month, day) * 86400 + secondOfDay);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(year), month, day,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    ASSERT_EQ(textOrNil(machine, seconds), expected) << seconds;
    auto back = machine->dateFromString(expected);
    ASSERT_TRUE(back) << expected;
    ASSERT_EQ(back->timeIntervalSince1970(), seconds);
  }
}

// Years 1 to 144683 in the formatter's zone, the years ICU's strict calendar reads; the instant a
// millisecond beyond has no text.
TEST(NSDateFormatterMachineFormat, YearsOneTo144683) {
  constexpr double kFirst = -62135596800;     // 0001-01-01 00:00:00 UTC
  constexpr double kPastLast = 4503618835200;  // 144684-01-01 00:00:00 UTC
  const char* pattern = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ";
  const struct {
    const char* zone;
    double offset;
    const char* first;
    const char* last;
  } cases[] = {
      {"UTC", 0, "0001-01-01T00:00:00.000Z", "144683-12-31T23:59:59.999Z"},
      {"GMT+08:00", 8 * 3600, "0001-01-01T00:00:00.000+08:00", "144683-12-31T23:59:59.999+08:00"},
      {"GMT-05:00", -5 * 3600, "0001-01-01T00:00:00.000-05:00", "144683-12-31T23:59:59.999-05:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedDateSettings settings("en_US", c.zone);
    for (const char* other : {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "EEE yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"}) {
      SCOPED_TRACE(other);
      auto machine = machineFormatterWith(other);
      const std::string prefix = other[0] == 'E' ? "Mon " : "";
      const double first = kFirst - c.offset;
      const double last = kPastLast - c.offset - 0.001;
      EXPECT_EQ(textOrNil(machine, first), prefix + c.first);
      EXPECT_EQ(textOrNil(machine, first - 0.001), "(nil)");
      EXPECT_EQ(textOrNil(machine, last + 0.001), "(nil)");
      EXPECT_EQ(machine->dateFromString(prefix + c.first)->timeIntervalSince1970(), first);
    }
    auto machine = machineFormatterWith(pattern);
    const double last = kPastLast - c.offset - 0.001;
    EXPECT_EQ(textOrNil(machine, last), c.last);
    EXPECT_EQ(machine->dateFromString(c.last)->timeIntervalSince1970(), last);
    EXPECT_EQ(textOrNil(machineFormatterWith("HH:mm"), last + 0.001), "(nil)");
  }
  ScopedDateSettings settings("en_US", "UTC");
  auto machine = machineFormatterWith(pattern);
  for (const char* beyond : {"144684-01-01T00:00:00.000Z", "0000-12-31T23:59:59.999Z"}) {
    SCOPED_TRACE(beyond);
    EXPECT_FALSE(machine->dateFromString(beyond));
  }
  // As ICU reads them: a year-1 text whose instant is in year 0 in UTC, and one of year 144683 beyond.
  EXPECT_EQ(machine->dateFromString("0001-01-01T00:00:00.000+00:01")->timeIntervalSince1970(), kFirst - 60);
  EXPECT_EQ(machine->dateFromString("144683-12-31T23:59:59.999-00:01")->timeIntervalSince1970(), kPastLast + 59.999);
  // The plain formatter goes on to the ends of its calendar.
  EXPECT_EQ(formatted("yyyy-MM-dd", 4503618835200), "144684-01-01");
}

// Numeric patterns read as ICU's strict parse reads, but for the texts it misreads; others only
// the very text they write.
TEST(NSDateFormatterMachineFormat, ReadsAsIcuOrExactly) {
  ScopedDateSettings settings("en_US", "UTC");
  const struct {
    const char* pattern;
    const char* text;
    bool read;
  } cases[] = {
      {"yyyy-MM-dd", "2017-05-09", true},
      {"yyyy-MM-dd", " 2017-05-09", true},
      {"yyyy-MM-dd", "2017 -05-09", false},
      {"yyyy-MM-dd", "17-05-09", false},
      {"yyyy-MM-dd", "02017-05-09", true},
      {"yyyy-MM-dd", "2017-5-09", true},
      {"yyyy-MM-dd", "２０１７-05-09", true},
      {"yyyy-M-d", "2017-05-09", true},
      {"yyy-M-d", "017-5-9", false},
      {"HH:mm:ss.S", "14:30:15.25", true},
      {"HH:mm:ss.S", "14:30:15.4444444444", false},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "2017-05-09T22:30:15.250+0800", true},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "2017-05-09T14:30:15.250GMT", true},
      {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "2017-05-09T14:30:15.250 +00:00", true},
      {"yyyy年MM月dd日", "2017年 05月09日", true},
      {"yyyy-MM-dd'\xEF\xBF\xBD'", "2017-05-09\xEF\xBF\xBD", true},
      {"yyyy-MM-dd'\xEF\xBF\xBD'", "2017-05-09\xFF", false},
      {"EEE yyyy-MM-dd", "Tue 2017-05-09", true},
      {"EEE yyyy-MM-dd", "Tue 2017-5-09", false},
      {"EEE yyyy-MM-dd", "Wed 2017-05-09", false},
      {"MMM d, yyyy", "May 9, 2017", true},
      {"MMM d, yyyy", "May 9, 17", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " <- " + c.text);
    EXPECT_EQ(bool(machineFormatterWith(c.pattern)->dateFromString(c.text)), c.read);
  }
  // The plain formatter keeps ICU's reading, of two-digit years too.
  EXPECT_TRUE(formatterWith("yyyy-MM-dd")->dateFromString(" 2017-05-09"));
  EXPECT_TRUE(formatterWith("yyyy-M-d")->dateFromString("2017-05-09"));
  EXPECT_EQ(formatted("yyyy-MM-dd", formatterWith("yyyy-MM-dd")->dateFromString("17-05-09")->timeIntervalSince1970()),
            "0017-05-09");
}

// A date read from text holds the double nearest to its millisecond, which may lie just below it;
// it still writes the text it was read from.
TEST(NSDateFormatterStringFromDate, EveryMillisecondReadWritesBackTheSame) {
  ScopedDateSettings settings("en_US", "UTC");
  for (const char* pattern : {"HH:mm:ss.SSS", "yyyy-MM-dd HH:mm:ss.SSS"}) {
    auto formatter = formatterWith(pattern);
    for (int ms = 0; ms < 1000; ++ms) {
      char text[40];
      std::snprintf(text, sizeof text,
                    std::string_view(pattern).size() > 12 ? "9999-12-31 18:14:38.%03d" : "18:14:38.%03d", ms);
      SCOPED_TRACE(text);
      auto date = formatter->dateFromString(text);
      ASSERT_TRUE(date);
      ASSERT_EQ(formatter->stringFromDate(date)->view(), text);
    }
  }
}

TEST(NSDateFormatterSettings, FormatterKeepsWhatWasCurrentWhenMade) {
  ScopedDateSettings settings("en_US", "UTC");
  auto madeInUtc = formatterWith("HH:mm");
  const auto may9 = NSDate::dateWithTimeIntervalSince1970(kMay9);
  EXPECT_EQ(madeInUtc->stringFromDate(may9)->view(), "14:30");
  vq::platform::setCurrentTimeZone("Asia/Tokyo");
  vq::platform::setCurrentLocale("fr_FR");
  // The same pattern on the same thread: a formatter made now sees the change, the old one does not.
  EXPECT_EQ(formatted("HH:mm EEEE", kMay9), "23:30 mardi");
  EXPECT_EQ(madeInUtc->stringFromDate(may9)->view(), "14:30");
  vq::platform::setCurrentTimeZone("UTC");
  EXPECT_EQ(formatted("HH:mm EEEE", kMay9), "14:30 mardi");
}

TEST(NSDateFormatterSettings, IdentifiersAndWhatTheyAccept) {
  ScopedDateSettings settings("en_US", "UTC");
  EXPECT_EQ(vq::platform::currentLocaleIdentifier(), "en_US");
  EXPECT_EQ(vq::platform::currentTimeZoneIdentifier(), "UTC");
  vq::platform::setCurrentLocale("de-DE");
  EXPECT_EQ(vq::platform::currentLocaleIdentifier(), "de_DE");
  vq::platform::setCurrentLocale("fr_FR.UTF-8");
  EXPECT_EQ(vq::platform::currentLocaleIdentifier(), "fr_FR");
  vq::platform::setCurrentLocale("C.UTF-8");
  EXPECT_EQ(vq::platform::currentLocaleIdentifier(), "en_US_POSIX");
  const std::string tooLong(300, 'a');
  for (std::string_view nameless :
       {std::string_view("de\0DE", 5), std::string_view("\xFF"), std::string_view("@"), std::string_view("_"),
        std::string_view("-"), std::string_view("!!"), std::string_view("en_US!!"), std::string_view("e"),
        std::string_view("languagename"), std::string_view(tooLong)}) {
    vq::platform::setCurrentLocale(nameless);
    EXPECT_EQ(vq::platform::currentLocaleIdentifier(), "en_US_POSIX") << nameless;
  }
  for (const char* name : {"sr_Latn_RS", "es_419", "de_DE@euro", "ja_JP@calendar=japanese", "th-TH-u-ca-buddhist"}) {
    vq::platform::setCurrentLocale(name);
    EXPECT_NE(vq::platform::currentLocaleIdentifier(), "en_US_POSIX") << name;
  }

  vq::platform::setCurrentTimeZone("GMT+8");
  EXPECT_EQ(vq::platform::currentTimeZoneIdentifier(), "GMT+08:00");
  for (std::string_view unknown : {"Mars/Olympus_Mons", "+08:00", "\xFF"}) {
    vq::platform::setCurrentTimeZone(unknown);
    EXPECT_EQ(vq::platform::currentTimeZoneIdentifier(), "GMT+08:00") << unknown;
  }
  EXPECT_EQ(formatted("ZZZZZ", kMay9), "+08:00");
}

TEST(NSDateFormatterRuntime, AnswersItsSelectors) {
  ScopedDateSettings settings("en_US", "UTC");
  using vq::platform::msgSend;
  using vq::platform::NSString;
  vq::platform::Class cls = vq::platform::objc_getClass("NSDateFormatter");
  ASSERT_EQ(cls, NSDateFormatter::classObject());
  EXPECT_EQ(vq::platform::class_getSuperclass(cls), vq::platform::NSObject::classObject());
  vq::platform::id formatter = msgSend<vq::platform::id>(msgSend<vq::platform::id>(cls, "alloc"), "init");
  ASSERT_TRUE(vq::platform::ref_cast<NSDateFormatter>(formatter));
  msgSend(formatter, "setDateFormat:", NSString::stringWithUTF8String("yyyy-MM-dd"));
  EXPECT_EQ(msgSend<Ref<NSString>>(formatter, "dateFormat")->view(), "yyyy-MM-dd");
  EXPECT_EQ(msgSend<Ref<NSString>>(formatter, "stringFromDate:", NSDate::dateWithTimeIntervalSince1970(kMay9))->view(),
            "2017-05-09");
  auto date = msgSend<Ref<NSDate>>(formatter, "dateFromString:", NSString::stringWithUTF8String("2017-05-09"));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->timeIntervalSince1970(), 1494288000);
  EXPECT_FALSE(msgSend<Ref<NSDate>>(formatter, "dateFromString:", Ref<NSString>()));
  EXPECT_EQ(vq::platform::method_getTypeEncoding(
                vq::platform::class_getInstanceMethod(cls, vq::platform::sel_registerName("stringFromDate:"))),
            "@24@0:8@16");
  EXPECT_EQ(vq::platform::property_getAttributes(vq::platform::class_getProperty(cls, "dateFormat")),
            "T@\"NSString\",C,N");
}

// Formatters made per call on many threads while the current zone keeps changing: each text is the
// one of a zone that was current, and parsing it back gives the same instant.
TEST(DateFormatterConcurrency, PerCallFormattersWhileTheZoneChanges) {
  ScopedDateSettings settings("en_US", "UTC");
  std::atomic<bool> done{false};
  std::thread changer([&done] {
    for (int i = 0; !done.load(); ++i) vq::platform::setCurrentTimeZone(i % 2 ? "UTC" : "GMT+08:00");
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

// A formatter used from a thread-local destructor that runs after the thread's own copies of the
// zone and of the compiled patterns are gone works on copies of its own.
TEST(DateFormatterConcurrency, FormattersInAThreadLocalDestructor) {
  ScopedDateSettings settings("en_US", "America/New_York");
  struct AtThreadExit {
    std::string* written;
    double* read;
    ~AtThreadExit() {
      auto formatter = formatterWith("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
      formatter->setUsesMachineFormat(true);
      *written = textOrNil(formatter, kMay9);
      auto back = formatter->dateFromString("2017-05-09T10:30:15.250-04:00");
      *read = back ? back->timeIntervalSince1970() : 0;
    }
  };
  std::string written;
  double read = 0;
  std::thread([&] {
    thread_local AtThreadExit atExit{&written, &read};
    (void)atExit;
    // The thread's caches are made after atExit, so they are torn down before it.
    for (int i = 0; i < 100; ++i) (void)textOrNil(machineFormatterWith("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"), kMay9 + i);
  }).join();
  EXPECT_EQ(written, "2017-05-09T10:30:15.250-04:00");
  EXPECT_EQ(read, kMay9);
}

}  // namespace
