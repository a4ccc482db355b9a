#include "foundation/dates/date_formatter_settings.hpp"

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/numsys.h>
#include <unicode/uloc.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vq = Vestiquarion_macOS;

namespace {

// What the fast numeric path asks, the way ICU answers it when it makes the objects themselves.
bool gregorianAsciiByMakingThem(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::NumberingSystem> numbers(icu::NumberingSystem::createInstance(locale, status));
  if (U_FAILURE(status) || !numbers || numbers->isAlgorithmic() || std::strcmp(numbers->getName(), "latn") != 0) {
    return false;
  }
  const std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
  return U_SUCCESS(status) && calendar && std::strcmp(calendar->getType(), "gregorian") == 0;
}

// The locale's calendar is asked of ICU's preferences rather than by making a calendar: on every
// locale ICU has, and with calendar keywords and region overrides, the answer is the same.
TEST(DateFormatterSettings, GregorianAsciiDigitsAsICUWouldMakeThem) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < uloc_countAvailable(); ++i) names.emplace_back(uloc_getAvailable(i));
  for (const char* extra :
       {"th_TH", "ja_JP@calendar=japanese", "en_US@calendar=buddhist", "th_TH@calendar=gregorian", "ar_SA", "fa_IR",
        "ps_AF", "en_US@rg=thzzzz", "en_US@numbers=arab", "he_IL@calendar=hebrew", "zh_TW@calendar=roc",
        "en_US@calendar=iso8601", "ar_SA@calendar=gregorian", "und", "", "en_US_POSIX", "hi_IN@numbers=deva"}) {
    names.emplace_back(extra);
  }
  std::size_t gregorianAscii = 0;
  for (const std::string& name : names) {
    const icu::Locale locale(name.c_str());
    const bool expected = gregorianAsciiByMakingThem(locale);
    EXPECT_EQ(vq::platform::internal::writesGregorianAsciiDigits(locale), expected) << name;
    gregorianAscii += expected ? 1 : 0;
  }
  EXPECT_GT(gregorianAscii, 100u);
  EXPECT_LT(gregorianAscii, names.size());
}

}  // namespace
