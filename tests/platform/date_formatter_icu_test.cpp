// The platform formatter's numeric patterns, which it writes and reads by calendar arithmetic,
// against ICU itself: every zone of the time zone database, instants at its clock changes, random
// ones and the ends of the range. VESTIQUARION_DATE_SWEEP=1 takes every clock change from 1800 to
// 2100 and many more random instants.
#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/strenum.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "support/date_settings.hpp"
#include "support/icu_date_reference.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSDate;
using vq::platform::NSDateFormatter;
using vq::platform::Ref;

bool fullSweep() {
  const char* sweep = std::getenv("VESTIQUARION_DATE_SWEEP");
  return sweep != nullptr && *sweep != '\0' && *sweep != '0';
}

std::vector<std::string> allZones() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createEnumeration(status));
  std::vector<std::string> zones;
  while (const char* id = ids->next(nullptr, status)) zones.emplace_back(id);
  return zones;
}

constexpr double kYear1800 = -5364662400000.0;
constexpr double kYear2100 = 4102444800000.0;
// The machine style's range in local time: 0001-01-01 up to 144684-01-01.
constexpr double kFirstMachine = -62135596800000.0;
constexpr double kPastLastMachine = 4503618835200000.0;

struct Transition {
  double at;
  std::int32_t before;  // offsets in milliseconds
  std::int32_t after;
};

std::vector<Transition> transitionsOf(const char* zoneName, std::size_t most) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneName)));
  const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
  std::vector<Transition> all;
  if (basic == nullptr) return all;
  icu::TimeZoneTransition transition;
  double from = kYear1800;
  while (from < kYear2100 && basic->getNextTransition(from, false, transition)) {
    from = transition.getTime();
    all.push_back({from, transition.getFrom()->getRawOffset() + transition.getFrom()->getDSTSavings(),
                   transition.getTo()->getRawOffset() + transition.getTo()->getDSTSavings()});
  }
  if (all.size() <= most) return all;
  std::vector<Transition> some;
  for (std::size_t i = 0; i < most; ++i) some.push_back(all[i * all.size() / most]);
  return some;
}

struct Pattern {
  const char* text;
  bool namesZone;
};

// Numeric patterns of every field and width the arithmetic takes.
constexpr Pattern kPatterns[] = {
    {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", true},
    {"yyyy-MM-dd'T'HH:mm:ss.SSS", false},
    {"yyyyy/M/d'T'H.m.s,S", false},
    {"yyy年M月d日 'at' HH:mm:ss.SSSSSS", false},
    {"HH:mm:ss.SS", false},
};

Ref<NSDateFormatter> formatterWith(const char* pattern, bool machine) {
  auto formatter = vq::platform::make<NSDateFormatter>();
  formatter->setDateFormat(pattern);
  formatter->setUsesMachineFormat(machine);
  return formatter;
}

std::optional<std::string> platformText(const Ref<NSDateFormatter>& formatter, double milliseconds) {
  auto text = formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000));
  if (!text) return std::nullopt;
  return text->str();
}

// In seconds, as the platform's dates hold them.
std::optional<double> platformDate(const Ref<NSDateFormatter>& formatter, const std::string& text) {
  auto date = formatter->dateFromString(text);
  if (!date) return std::nullopt;
  return date->timeIntervalSince1970();
}

std::optional<double> inSeconds(std::optional<double> milliseconds) {
  if (!milliseconds) return std::nullopt;
  return *milliseconds / 1000.0;
}

// Milliseconds since 1970 that read back from seconds exactly, as ICU's instants do.
double wholeMilliseconds(double milliseconds) { return std::floor(milliseconds); }

class ZoneSweep {
 public:
  ZoneSweep(const char* zone, bool machine)
      : zone_(zone), machine_(machine), settings_(machine ? "de_DE" : "en_US", zone) {
    for (const Pattern& pattern : kPatterns) {
      formatters_.push_back(formatterWith(pattern.text, machine));
      references_.emplace_back(pattern.text, machine ? "de_DE" : "en_US", zone, machine);
      lenient_.emplace_back(pattern.text, machine ? "de_DE" : "en_US", zone, machine, true);
    }
  }

  // Writes the instant with every pattern, as ICU does, and reads each text back, as ICU does.
  void check(double milliseconds) {
    for (std::size_t i = 0; i < formatters_.size(); ++i) {
      SCOPED_TRACE(std::string(zone_) + " " + kPatterns[i].text + " " + std::to_string(milliseconds));
      const auto ours = platformText(formatters_[i], milliseconds);
      const auto icu = references_[i].format(milliseconds);
      if (machine_ && !inMachineRange(milliseconds)) {
        ASSERT_EQ(ours, std::nullopt);
        continue;
      }
      ASSERT_EQ(ours, icu);
      if (ours) checkReading(i, *ours);
    }
  }

  // Reads a text as ICU does. In the machine style a wall time that a clock change skips reads as
  // ICU's lenient calendar reads it, where its strict one refuses.
  void checkReading(std::size_t i, const std::string& text) {
    SCOPED_TRACE(text);
    const auto ours = platformDate(formatters_[i], text);
    const auto icu = inSeconds(references_[i].parse(text));
    if (machine_ && !icu && ours) {
      ASSERT_EQ(ours, inSeconds(lenient_[i].parse(text)));
      ASSERT_NE(lenient_[i].format(*ours * 1000), text) << "only a skipped wall time reads where ICU refuses it";
      return;
    }
    ASSERT_EQ(ours, icu);
  }

  // Wall times around a clock change, gaps and overlaps among them, read by the patterns without a zone.
  void checkWallTimesAround(const Transition& transition) {
    const IcuDateReference utcWall("yyyy-MM-dd'T'HH:mm:ss.SSS", "en_US", "UTC", true);
    for (double wall : {transition.at + transition.before - 1, transition.at + transition.before,
                        transition.at + transition.before + 1800000, transition.at + transition.after - 1,
                        transition.at + transition.after, transition.at + transition.after + 1}) {
      const auto text = utcWall.format(wall);
      if (text) checkReading(1, *text);
    }
  }

 private:
  bool inMachineRange(double milliseconds) const {
    std::int32_t raw = 0;
    std::int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone_)));
    zone->getOffset(milliseconds, false, raw, daylight, status);
    const double local = milliseconds + raw + daylight;
    return local >= kFirstMachine && local < kPastLastMachine;
  }

  const char* zone_;
  bool machine_;
  ScopedDateSettings settings_;
  std::vector<Ref<NSDateFormatter>> formatters_;
  std::vector<IcuDateReference> references_;
  std::vector<IcuDateReference> lenient_;
};

void sweepEveryZone(bool machine) {
  const bool full = fullSweep();
  const std::size_t transitionsPerZone = full ? 100000 : 6;
  const int randomPerZone = full ? 2000 : 6;
  std::mt19937_64 random(machine ? 1 : 2);
  std::uniform_real_distribution<double> modern(kYear1800, kYear2100);
  std::uniform_real_distribution<double> anywhere(machine ? kFirstMachine : -1.2e13, 5e15);
  for (const std::string& zone : allZones()) {
    ZoneSweep sweep(zone.c_str(), machine);
    for (const Transition& transition : transitionsOf(zone.c_str(), transitionsPerZone)) {
      for (double delta : {-1.0, 0.0, 1.0}) sweep.check(transition.at + delta);
      sweep.checkWallTimesAround(transition);
      if (::testing::Test::HasFatalFailure()) return;
    }
    for (int i = 0; i < randomPerZone; ++i) {
      sweep.check(wholeMilliseconds(modern(random)));
      sweep.check(wholeMilliseconds(anywhere(random)));
    }
    // The ends of the range, and the Julian calendar's end where the locale style's calendar has it.
    for (double end : {kFirstMachine - 86400000, kFirstMachine + 86400000, kPastLastMachine - 1,
                       kPastLastMachine + 86400000, -12219292800000.0, -12219292800001.0, -11676096000000.0, 0.0}) {
      sweep.check(end);
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(NSDateFormatterCalendarArithmetic, MachineStyleAgreesWithIcuInEveryZone) { sweepEveryZone(true); }

TEST(NSDateFormatterCalendarArithmetic, LocaleStyleAgreesWithIcuInEveryZone) { sweepEveryZone(false); }

}  // namespace
