// The shared formatters read what ICU's strict parse reads (set up as the platform formatter sets it:
// the machine style's calendar and digits, no partial literal match, no other patterns tried), but
// where ICU misreads: a year of fewer than four digits, a fraction of ten or more digits, a number
// that is not digits alone. Checked on the texts they write for many instants and on crafted ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/time/date_formatter.hpp"
#include "support/date_settings.hpp"
#include "support/icu_date_reference.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::DateFormatter;

const struct {
  const char* name;
  DateFormatter (*instance)();
  const char* pattern;
} kInstances[] = {
    {"f1", &DateFormatter::f1, "yyyy-MM-dd"},     {"f2", &DateFormatter::f2, "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"},
    {"f4", &DateFormatter::f4, "yyyy-M-d"},       {"f5", &DateFormatter::f5, "HH:mm:ss.SSS"},
    {"f6", &DateFormatter::f6, "yyyy年MM月dd日"},
};
enum Instance { f1, f2, f4, f5, f6 };

std::optional<double> ours(Instance instance, const std::string& text) {
  auto date = kInstances[instance].instance().dateFromString(text);
  if (!date) return std::nullopt;
  return date->timeIntervalSince1970();
}

std::optional<double> icuReads(const IcuDateReference& reference, const std::string& text) {
  const auto milliseconds = reference.parse(text);
  if (!milliseconds) return std::nullopt;
  return *milliseconds / 1000.0;
}

enum class Expect {
  reads,    // ICU reads it, and so do we, to the same date
  nothing,  // neither reads it
  refused,  // ICU reads it, wrongly: we refuse
};

std::string zeros(std::size_t count) { return std::string(count, '0'); }

TEST(DateFormatterReadsAsIcu, CraftedTexts) {
  const struct {
    Instance instance;
    std::string text;
    Expect expect;
  } cases[] = {
      // The zone written in other ways.
      {f2, "2017-05-09T14:30:15.250+00:00", Expect::reads},
      {f2, "2017-05-09T14:30:15.250-00:00", Expect::reads},
      {f2, "2017-05-09T22:30:15.250+0800", Expect::reads},
      {f2, "2017-05-09T22:30:15.250+08", Expect::reads},
      {f2, "2017-05-09T22:30:15.250+8", Expect::reads},
      {f2, "2017-05-09T22:30:45.250+08:00:30", Expect::reads},
      {f2, "2017-05-09T22:30:45.250+080030", Expect::reads},
      {f2, "2017-05-09T22:00:15.250+730", Expect::reads},
      {f2, "2017-05-09T14:30:15.250z", Expect::reads},
      {f2, "2017-05-09T14:30:15.250UTC", Expect::reads},
      {f2, "2017-05-09T14:30:15.250GMT", Expect::reads},
      {f2, "2017-05-09T22:30:15.250GMT+08:00", Expect::reads},
      {f2, "2017-05-09T22:30:15.250UTC+8", Expect::reads},
      {f2, "2017-05-09T14:30:15.250 Z", Expect::reads},
      {f2, "2017-05-09T14:30:15.250+24:00", Expect::nothing},
      {f2, "2017-05-09T14:30:15.250+08:60", Expect::nothing},
      {f2, "2017-05-09T14:30:15.250Zulu", Expect::nothing},
      {f2, "2017-05-09T14:30:15.250", Expect::nothing},
      {f2, "2017-05-09T14:30:15.250America/New_York", Expect::nothing},
      // Fractions of other lengths.
      {f5, "14:30:15.25", Expect::reads},
      {f5, "14:30:15.2", Expect::reads},
      {f5, "14:30:15.2500", Expect::reads},
      {f5, "14:30:15.123456789", Expect::reads},
      {f2, "2017-05-09T14:30:15.123456789Z", Expect::reads},
      {f5, "14:30:15.9999999999", Expect::refused},
      {f5, "14:30:15.0000000001", Expect::refused},
      {f2, "2017-05-09T14:30:15.1234567890123Z", Expect::refused},
      // Blanks before a number.
      {f1, " 2017-05-09", Expect::reads},
      {f1, "\t2017-05-09", Expect::reads},
      {f1, "2017- 05-\u200E09", Expect::reads},
      {f1, "\u00A02017-05-09", Expect::reads},
      {f5, "14:30:15. 250", Expect::reads},
      {f1, "2017 -05-09", Expect::nothing},
      {f1, "2017-05-09 ", Expect::nothing},
      // Other digit counts.
      {f4, "2017-05-09", Expect::reads},
      {f1, "2017-5-09", Expect::reads},
      {f1, "2017-005-09", Expect::reads},
      {f1, "2017-05-9", Expect::nothing},
      {f5, "14:3:15.250", Expect::nothing},
      {f5, "14:30:-0.250", Expect::reads},
      {f5, "14:30:\u20130.250", Expect::reads},
      {f5, "14:30:\u061C00.250", Expect::reads},
      {f5, "14:30:--0.250", Expect::nothing},
      {f5, "14:30:- 0.250", Expect::nothing},
      {f5, "14:30:\U0001D7D7.250", Expect::reads},
      {f5, "2:30:15.250", Expect::reads},
      {f6, "2017年5月09日", Expect::reads},
      {f6, "2017年05月9日", Expect::nothing},
      {f1, "17-05-09", Expect::refused},
      {f1, "017-05-09", Expect::refused},
      {f6, "017年05月09日", Expect::refused},
      {f1, "0017-05-09", Expect::reads},
      // Years above 9999, up to the last that ICU's calendar reads.
      {f1, "10000-01-01", Expect::reads},
      {f2, "9999-12-31T23:59:59.999-01:00", Expect::reads},
      {f6, "10000年01月01日", Expect::reads},
      {f1, "144683-12-31", Expect::reads},
      {f1, "144684-01-01", Expect::nothing},
      {f1, "0000-01-01", Expect::nothing},
      {f1, "-2017-05-09", Expect::nothing},
      {f1, "+2017-05-09", Expect::nothing},
      {f1, "\u22122017-05-09", Expect::nothing},
      {f5, "14:-0:15.250", Expect::reads},
      {f5, "14:-1:15.250", Expect::nothing},
      // Runs of leading zeros.
      {f1, zeros(64) + "2017-05-09", Expect::reads},
      {f1, zeros(70) + "2017-05-09", Expect::reads},
      {f1, "2017-" + zeros(80) + "5-09", Expect::reads},
      {f5, zeros(100) + "14:30:15.250", Expect::reads},
      // Digits of other scripts.
      {f1, "２０１７-０５-０９", Expect::reads},
      {f1, "٢٠١٧-٠٥-٠٩", Expect::reads},
      {f1, "۲۰۱۷-05-٠٩", Expect::reads},
      {f5, "१४:३०:१५.२५०", Expect::reads},
      {f1, "٢٠١-٠٥-٠٩", Expect::refused},
      // A closing mark missing, and other separators.
      {f6, "2017年05月09", Expect::reads},
      {f6, "2017年05月", Expect::nothing},
      {f6, "2017年05月09\xE6\x97", Expect::nothing},
      {f6, "2017年05月09日 ", Expect::nothing},
      {f1, "2017/05/09", Expect::nothing},
      {f1, "2017.05.09", Expect::nothing},
      {f2, "2017-05-09 14:30:15.250Z", Expect::nothing},
      {f5, "14.30.15.250", Expect::nothing},
      // Invalid fields and trailing text.
      {f1, "2017-13-01", Expect::nothing},
      {f1, "2017-00-01", Expect::nothing},
      {f1, "2017-01-32", Expect::nothing},
      {f1, "2017-02-29", Expect::nothing},
      {f1, "2016-02-29", Expect::reads},
      {f1, "2023-02-30", Expect::nothing},
      {f5, "25:61:00.000", Expect::nothing},
      {f5, "24:00:00.000", Expect::nothing},
      {f5, "23:59:60.000", Expect::nothing},
      {f1, "2017-05-09xyz", Expect::nothing},
      {f2, "2017-05-09T14:30:15.250Zxyz", Expect::nothing},
      {f1, "2017-05-09T00:00", Expect::nothing},
      {f1, "not a date", Expect::nothing},
      {f1, "", Expect::nothing},
      // Numbers that are not digits alone.
      {f1, "2E3-05-09", Expect::refused},
      {f1, "2017-1E1-09", Expect::refused},
      {f1, "2017-05-1E1", Expect::refused},
      {f5, "14:30:15.2E1", Expect::refused},
      {f5, "14:30:15.NaN", Expect::refused},
      {f1, "2017-05-NaN", Expect::nothing},
      {f1, "2017-05-\u221E", Expect::nothing},
  };
  for (const char* zone : {"UTC", "America/New_York"}) {
    ScopedDateSettings settings("en_US", zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + kInstances[c.instance].name + " \"" + c.text + "\"");
      const IcuDateReference reference(kInstances[c.instance].pattern, "en_US", zone, true);
      const auto icu = icuReads(reference, c.text);
      const auto date = ours(c.instance, c.text);
      switch (c.expect) {
        case Expect::reads:
          EXPECT_TRUE(icu);
          EXPECT_EQ(date, icu);
          break;
        case Expect::nothing:
          EXPECT_FALSE(icu);
          EXPECT_FALSE(date);
          break;
        case Expect::refused:
          EXPECT_TRUE(icu);
          EXPECT_FALSE(date);
          break;
      }
    }
  }
}

// Fractions of 35 digits and more make ICU divide by zero; they are refused before any reading.
TEST(DateFormatterReadsAsIcu, FractionsIcuCannotRead) {
  ScopedDateSettings settings("en_US", "UTC");
  for (std::size_t digits : {35u, 36u, 200u, 100000u}) {
    EXPECT_FALSE(DateFormatter::f5().dateFromString("14:30:15." + std::string(digits, '4')));
    EXPECT_FALSE(DateFormatter::f2().dateFromString("2017-05-09T14:30:15." + std::string(digits, '4') + "Z"));
  }
}

// What the shared formatters write for instants of every era, in zones with clock changes, reads as ICU reads it.
TEST(DateFormatterReadsAsIcu, TheTextsTheyWrite) {
  std::mt19937_64 random(23);
  std::uniform_int_distribution<std::int64_t> anywhere(-62135596800000 + 86400000, 4503618835200000 - 86400000);
  std::uniform_int_distribution<std::int64_t> modern(-2208988800000, 4102444800000);
  for (const char* zone : {"UTC", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu", "America/Sao_Paulo"}) {
    ScopedDateSettings settings("en_US", zone);
    for (const auto& instance : kInstances) {
      const IcuDateReference reference(instance.pattern, "en_US", zone, true);
      const IcuDateReference lenient(instance.pattern, "en_US", zone, true, true);
      for (int i = 0; i < 400; ++i) {
        const auto milliseconds = static_cast<double>(i % 2 == 0 ? anywhere(random) : modern(random));
        const auto text =
            instance.instance().formatted(vq::platform::NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000));
        SCOPED_TRACE(std::string(zone) + " " + instance.name + " " + std::to_string(milliseconds));
        ASSERT_EQ(text, reference.format(milliseconds));
        auto date = instance.instance().dateFromString(*text);
        const auto icu = icuReads(reference, *text);
        // A day whose midnight a clock change skips reads as its first moment, which ICU's strict
        // calendar refuses.
        ASSERT_EQ(date ? std::optional(date->timeIntervalSince1970()) : std::nullopt,
                  icu ? icu : icuReads(lenient, *text))
            << *text;
      }
    }
  }
}

}  // namespace
