// DateFormatter::f2().formatted beside ICU used directly: one SimpleDateFormat made once and reused
// (the limit) and one made for every call (what a formatter per call costs without a cache). Reading
// likewise, and the platform formatter in its plain format, to show what the machine format's exact
// reading (one more formatting per text) costs.
#include <benchmark/benchmark.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>

#include "Vestiquarion_macOS/time/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/locale.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

constexpr const char* kPattern = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ";
constexpr double kMay9 = 1494340215.25;
constexpr const char* kMay9Text = "2017-05-09T14:30:15.250Z";

void useUtcAndEnglish() {
  vq::platform::setCurrentLocale("en_US");
  vq::platform::setCurrentTimeZone("UTC");
}

std::unique_ptr<icu::SimpleDateFormat> icuFormat() {
  UErrorCode status = U_ZERO_ERROR;
  auto format =
      std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(kPattern), icu::Locale("en_US"), status);
  format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  format->setLenient(false);
  return U_SUCCESS(status) ? std::move(format) : nullptr;
}

std::string formatWith(const icu::SimpleDateFormat& format, double milliseconds) {
  icu::UnicodeString text;
  UErrorCode status = U_ZERO_ERROR;
  format.format(milliseconds, text, nullptr, status);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

void BM_DateFormatterF2Formatted(benchmark::State& state) {
  useUtcAndEnglish();
  auto date = vq::platform::NSDate::dateWithTimeIntervalSince1970(kMay9);
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::DateFormatter::f2().formatted(date));
}
BENCHMARK(BM_DateFormatterF2Formatted);

void BM_IcuSimpleDateFormatReused(benchmark::State& state) {
  const auto format = icuFormat();
  for (auto _ : state) benchmark::DoNotOptimize(formatWith(*format, kMay9 * 1000));
}
BENCHMARK(BM_IcuSimpleDateFormatReused);

void BM_IcuSimpleDateFormatPerCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(formatWith(*icuFormat(), kMay9 * 1000));
}
BENCHMARK(BM_IcuSimpleDateFormatPerCall)->Name("BM_f2Formatted_NaiveIcuFormatterPerCall");

void BM_DateFormatterF2DateFromString(benchmark::State& state) {
  useUtcAndEnglish();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vestiquarion_macOS::DateFormatter::f2().dateFromString(kMay9Text));
  }
}
BENCHMARK(BM_DateFormatterF2DateFromString);

void BM_NSDateFormatterPlainDateFromString(benchmark::State& state) {
  useUtcAndEnglish();
  for (auto _ : state) {
    auto formatter = vq::platform::make<vq::platform::NSDateFormatter>();
    formatter->setDateFormat(kPattern);
    benchmark::DoNotOptimize(formatter->dateFromString(kMay9Text));
  }
}
BENCHMARK(BM_NSDateFormatterPlainDateFromString);

void BM_IcuSimpleDateFormatParseReused(benchmark::State& state) {
  const auto format = icuFormat();
  const auto text = icu::UnicodeString::fromUTF8(kMay9Text);
  for (auto _ : state) {
    icu::ParsePosition position(0);
    benchmark::DoNotOptimize(format->parse(text, position));
  }
}
BENCHMARK(BM_IcuSimpleDateFormatParseReused);

}  // namespace
