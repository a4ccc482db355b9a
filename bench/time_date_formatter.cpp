// The shared date formatters beside the strongest peers doing the same work: hand-written strict
// formatters and parsers (calendar arithmetic and digits, the limit), localtime_r and digits for a
// zone with daylight saving time, and ICU's SimpleDateFormat made once and reused. The instant
// changes between iterations (1024 instants from 1970 to 2100). The first call on a new thread is
// timed on that thread's CPU clock, beside making an ICU formatter there.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/locale.hpp"
#include "Vestiquarion_macOS/time/date_formatter.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::DateFormatter;

// The benchmarks take their index modulo this, so instants(), dates() and both lists in texts()
// must each hold exactly this many entries.
constexpr std::size_t kInstants = 1024;

// Whole milliseconds from 1970 to 2100.
const std::vector<std::int64_t>& instants() {
  static const auto all = [] {
    std::mt19937_64 random(2017);
    std::vector<std::int64_t> made;
    // The remainder is never negative and stays below the bound, so all years have the four digits
    // that the hand-written formatter and parser expect.
    for (std::size_t i = 0; i < kInstants; ++i) made.push_back(static_cast<std::int64_t>(random() % 4102444800000));
    return made;
  }();
  return all;
}

// The same moments as instants(), in the same order, so that index i means the same instant for
// the library and for its peers. The library takes seconds, hence the division.
const std::vector<vq::platform::Ref<vq::platform::NSDate>>& dates() {
  static const auto all = [] {
    std::vector<vq::platform::Ref<vq::platform::NSDate>> made;
    for (std::int64_t ms : instants()) {
      made.push_back(vq::platform::NSDate::dateWithTimeIntervalSince1970(static_cast<double>(ms) / 1000.0));
    }
    return made;
  }();
  return all;
}

// Sets the locale and zone that the library's formatters work in. A benchmark of the library calls
// this before its loop, since an earlier one may have left another zone behind.
void useZone(const char* zone) {
  vq::platform::setCurrentLocale("en_US");
  vq::platform::setCurrentTimeZone(zone);
}

// --- Hand-written peers: days to a civil date, two digits at a time ---

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

// Turns days since 1970-01-01 into a date by counting in years that start on 1 March, which puts
// the leap day last. Day 0 becomes 719468, that is era 4, year 369 of the era, day 306 of that
// year, month index 10: 1 January 1970.
Civil civil(std::int64_t days) {
  days += 719468;
  // An era is 400 years, or 146097 days. The adjustment for negative values makes the division
  // round down, so that doe stays within 0 to 146096.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days before dividing by 365: one for each four years, given back for each
  // century and taken again at the end of the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March as 0: five months from March on have 153 days together, which this
  // line and the next use to find month and day without a table.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so the calendar year is one higher
  // for them.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The inverse of civil, with the same March-based years and eras. For 2000-03-01 the era is 5 and
// the day within it 0, which gives 730485 - 719468 = 11017.
std::int64_t daysOf(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  return era * 146097 + static_cast<std::int64_t>(yoe * 365 + yoe / 4 - yoe / 100 + doy) - 719468;
}

// The value must be below 100, or the first character is no longer a digit. Returns the position
// after the two characters, so that calls can be chained; no terminator is written.
char* two(char* out, unsigned value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out + 2;
}
char* four(char* out, unsigned value) { return two(two(out, value / 100), value % 100); }
char* upToTwo(char* out, unsigned value) {
  if (value >= 10) return two(out, value);
  *out = static_cast<char>('0' + value);
  return out + 1;
}

// Fields as a clock in the zone shows them. The offset from UTC is not kept here but passed to
// handWritten separately.
struct LocalFields {
  Civil date;
  unsigned hour, minute, second, millisecond;
};

LocalFields fieldsOf(std::int64_t localMilliseconds) {
  // Rounds down for times before 1970 as well, so the time of day is never negative: -1 ms is day
  // -1 with 86399999 ms, or 23:59:59.999 on 1969-12-31.
  const std::int64_t days =
      localMilliseconds >= 0 ? localMilliseconds / 86400000 : -((-localMilliseconds + 86399999) / 86400000);
  const auto ofDay = static_cast<unsigned>(localMilliseconds - days * 86400000);
  return {civil(days), ofDay / 3600000, ofDay / 60000 % 60, ofDay / 1000 % 60, ofDay % 1000};
}

// Writes the layout that the number selects, for comparison with the formatter of the same number;
// a number without a case gives an empty string. The year must lie within 0 to 9999. The longest
// layout, case 2 with a numeric offset, takes 29 of the 40 bytes.
std::string handWritten(int which, const LocalFields& f, int offsetMinutes) {
  char buffer[40];
  char* out = buffer;
  const auto year = static_cast<unsigned>(f.date.year);
  switch (which) {
    case 1:
      // The comma operator runs these from left to right, so each write starts where the one
      // before it ended.
      out = four(out, year), *out++ = '-', out = two(out, f.date.month), *out++ = '-', out = two(out, f.date.day);
      break;
    case 2: {
      out = four(out, year), *out++ = '-', out = two(out, f.date.month), *out++ = '-', out = two(out, f.date.day);
      *out++ = 'T', out = two(out, f.hour), *out++ = ':', out = two(out, f.minute), *out++ = ':',
      out = two(out, f.second);
      *out++ = '.', out = two(out, f.millisecond / 10), out[-2] = static_cast<char>('0' + f.millisecond / 100);
      // The hundreds and tens go into the two places already stepped over, then the units follow:
      // 987 gives 9 and 8 behind the pointer and 7 at it.
      out[-1] = static_cast<char>('0' + f.millisecond / 10 % 10), *out++ = static_cast<char>('0' + f.millisecond % 10);
      if (offsetMinutes == 0) {
        *out++ = 'Z';
      } else {
        // The sign is written on its own, so the division works on the magnitude: -300 minutes
        // becomes -05:00.
        const unsigned magnitude = static_cast<unsigned>(offsetMinutes < 0 ? -offsetMinutes : offsetMinutes);
        *out++ = offsetMinutes < 0 ? '-' : '+', out = two(out, magnitude / 60), *out++ = ':',
        out = two(out, magnitude % 60);
      }
      break;
    }
    case 4:
      out = four(out, year), *out++ = '-', out = upToTwo(out, f.date.month), *out++ = '-',
      out = upToTwo(out, f.date.day);
      break;
    case 5:
      out = two(out, f.hour), *out++ = ':', out = two(out, f.minute), *out++ = ':', out = two(out, f.second);
      *out++ = '.', out = two(two(out, 0) - 2, f.millisecond / 10),
      out[-2] = static_cast<char>('0' + f.millisecond / 100);
      out[-1] = static_cast<char>('0' + f.millisecond / 10 % 10), *out++ = static_cast<char>('0' + f.millisecond % 10);
      break;
    case 6:
      // Each of the three Chinese characters takes three bytes in UTF-8, hence the counts of 3.
      out = four(out, year), out = std::copy_n("年", 3, out), out = two(out, f.date.month),
      out = std::copy_n("月", 3, out);
      out = two(out, f.date.day), out = std::copy_n("日", 3, out);
      break;
  }
  return std::string(buffer, out);
}

// A strict parser of "yyyy-MM-dd" and of "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ" (Z or ±HH:MM): every
// character where the text has it, every field valid.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, unsigned& value) {
  // The caller must have checked that the text reaches at + count. On failure the value holds the
  // digits read so far and must not be used.
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return true;
}

// Returns milliseconds since 1970 in UTC, or nullopt for text that does not match in full. A plain
// date stands for its midnight in UTC.
std::optional<double> handParsed(std::string_view text, bool timestamp) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  unsigned y, m, d;
  if (!digitsAt(text, 0, 4, y) || !digitsAt(text, 5, 2, m) || !digitsAt(text, 8, 2, d)) return std::nullopt;
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  // The month is checked before it indexes kDays, and the order of the tests matters for that.
  // February gains a day in leap years, so 2000-02-29 passes and 1900-02-29 does not.
  if (y == 0 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap)) return std::nullopt;
  const double day = static_cast<double>(daysOf(y, m, d)) * 86400000.0;
  if (!timestamp) return text.size() == 10 ? std::optional(day) : std::nullopt;
  unsigned h, mi, s, ms;
  // The length test comes first because the others index into the text; 24 is the 23 characters up
  // to the milliseconds plus at least one for the zone.
  if (text.size() < 24 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != '.' ||
      !digitsAt(text, 11, 2, h) || !digitsAt(text, 14, 2, mi) || !digitsAt(text, 17, 2, s) ||
      !digitsAt(text, 20, 3, ms) || h > 23 || mi > 59 || s > 59) {
    return std::nullopt;
  }
  int offset = 0;
  const std::string_view zone = text.substr(23);
  if (zone != "Z") {
    unsigned oh, om;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !digitsAt(zone, 1, 2, oh) ||
        !digitsAt(zone, 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offset = (zone[0] == '-' ? -1 : 1) * static_cast<int>((oh * 60 + om) * 60000);
  }
  // Local time is UTC plus the offset, so the offset is subtracted: midnight on 1970-01-01 at
  // +01:00 gives -3600000.
  return day + ((h * 60 + mi) * 60 + s) * 1000.0 + ms - offset;
}

// --- ICU used directly ---

std::unique_ptr<icu::SimpleDateFormat> icuFormat(const char* pattern, const char* zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto format =
      std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icu::Locale("en_US"), status);
  // The format takes ownership of the zone and deletes it, so it must not be freed here.
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  // Strict parsing, so that a field out of range is refused rather than carried over into the next
  // one.
  format->setLenient(false);
  return U_SUCCESS(status) ? std::move(format) : nullptr;
}

// ICU writes UTF-16, and the conversion to UTF-8 is part of the timed work because the peers
// return UTF-8 too.
std::string formatWith(const icu::SimpleDateFormat& format, double milliseconds) {
  icu::UnicodeString text;
  UErrorCode status = U_ZERO_ERROR;
  format.format(milliseconds, text, nullptr, status);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

constexpr const char* kF2 = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ";

// The texts f1 or f2 writes in UTC for the instants.
const std::vector<std::string>& texts(bool timestamp) {
  // The first call fills both lists, whichever is asked for, and leaves the library's zone at UTC.
  // Later calls do not touch the zone, so a caller that depends on it has to set it afterwards.
  static const auto make = [](bool f2) {
    useZone("UTC");
    std::vector<std::string> made;
    for (const auto& date : dates()) made.push_back(*(f2 ? DateFormatter::f2() : DateFormatter::f1()).formatted(date));
    return made;
  };
  static const auto days = make(false);
  static const auto stamps = make(true);
  return timestamp ? stamps : days;
}

// --- Formatting ---

template <int kWhich>
void BM_Formatted_Library(benchmark::State& state, DateFormatter (*instance)(), const char* zone) {
  useZone(zone);
  const auto& all = dates();
  std::size_t i = 0;
  // The formatter is fetched anew in each iteration, so the cost of reaching the shared instance
  // is included.
  for (auto _ : state) benchmark::DoNotOptimize(instance().formatted(all[i++ % kInstants]));
}

template <int kWhich>
void BM_Formatted_HandWritten(benchmark::State& state) {
  const auto& all = instants();
  std::size_t i = 0;
  // In UTC local time equals the instant, so the milliseconds go in unshifted with an offset of 0.
  for (auto _ : state) benchmark::DoNotOptimize(handWritten(kWhich, fieldsOf(all[i++ % kInstants]), 0));
}

// The number is pasted into the benchmark names and the library accessor and also picks the case
// in handWritten, so a new number needs both an accessor and a case.
#define DATE_FORMATTED_PAIR(n)                                                                             \
  void BM_f##n##Formatted_Library_UTC(benchmark::State& state) {                                           \
    BM_Formatted_Library<n>(state, &DateFormatter::f##n, "UTC");                                           \
  }                                                                                                        \
  BENCHMARK(BM_f##n##Formatted_Library_UTC);                                                               \
  void BM_f##n##Formatted_HandWritten_UTC(benchmark::State& state) { BM_Formatted_HandWritten<n>(state); } \
  BENCHMARK(BM_f##n##Formatted_HandWritten_UTC);

DATE_FORMATTED_PAIR(1)
DATE_FORMATTED_PAIR(2)
DATE_FORMATTED_PAIR(4)
DATE_FORMATTED_PAIR(5)
DATE_FORMATTED_PAIR(6)

void BM_f2Formatted_Library_NewYork(benchmark::State& state) {
  BM_Formatted_Library<2>(state, &DateFormatter::f2, "America/New_York");
}
BENCHMARK(BM_f2Formatted_Library_NewYork);

// The C library's own zone arithmetic (TZ set for the process), then the same digits.
void BM_f2Formatted_LocaltimeDigits_NewYork(benchmark::State& state) {
  // tzset makes the C library read TZ; localtime_r is not required to do so itself. This affects
  // the whole process, so TZ is removed again after the loop.
  setenv("TZ", "America/New_York", 1);
  tzset();
  const auto& all = instants();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::int64_t ms = all[i++ % kInstants];
    const time_t seconds = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    struct tm local;
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0, whereas Civil holds the full year and months
    // from 1.
    const LocalFields fields{
        {local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday)},
        static_cast<unsigned>(local.tm_hour),
        static_cast<unsigned>(local.tm_min),
        static_cast<unsigned>(local.tm_sec),
        static_cast<unsigned>(ms - seconds * 1000)};
    // tm_gmtoff is in seconds east of UTC and follows daylight saving time: -18000 in winter gives
    // -300 minutes, -14400 in summer gives -240.
    benchmark::DoNotOptimize(handWritten(2, fields, static_cast<int>(local.tm_gmtoff / 60)));
  }
  unsetenv("TZ");
  tzset();
}
BENCHMARK(BM_f2Formatted_LocaltimeDigits_NewYork);

void formattedByIcu(benchmark::State& state, const char* zone) {
  const auto format = icuFormat(kF2, zone);
  const auto& all = instants();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(formatWith(*format, static_cast<double>(all[i++ % kInstants])));
}
void BM_f2Formatted_IcuFormatterReused_UTC(benchmark::State& state) { formattedByIcu(state, "UTC"); }
BENCHMARK(BM_f2Formatted_IcuFormatterReused_UTC);
void BM_f2Formatted_IcuFormatterReused_NewYork(benchmark::State& state) { formattedByIcu(state, "America/New_York"); }
BENCHMARK(BM_f2Formatted_IcuFormatterReused_NewYork);

void BM_f2Formatted_NaiveIcuFormatterPerCall_UTC(benchmark::State& state) {
  const auto& all = instants();
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(formatWith(*icuFormat(kF2, "UTC"), static_cast<double>(all[i++ % kInstants])));
}
BENCHMARK(BM_f2Formatted_NaiveIcuFormatterPerCall_UTC);

// --- Reading ---

void dateFromString(benchmark::State& state, bool timestamp) {
  const auto& all = texts(timestamp);
  // Set again because texts() sets the zone only on its first call, and another benchmark may have
  // changed it since.
  useZone("UTC");
  const DateFormatter formatter = timestamp ? DateFormatter::f2() : DateFormatter::f1();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(formatter.dateFromString(all[i++ % kInstants]));
}
void BM_f1DateFromString_Library_UTC(benchmark::State& state) { dateFromString(state, false); }
BENCHMARK(BM_f1DateFromString_Library_UTC);
void BM_f2DateFromString_Library_UTC(benchmark::State& state) { dateFromString(state, true); }
BENCHMARK(BM_f2DateFromString_Library_UTC);

void handParsedDates(benchmark::State& state, bool timestamp) {
  const auto& all = texts(timestamp);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(handParsed(all[i++ % kInstants], timestamp));
}
void BM_f1DateFromString_HandWritten_UTC(benchmark::State& state) { handParsedDates(state, false); }
BENCHMARK(BM_f1DateFromString_HandWritten_UTC);
void BM_f2DateFromString_HandWritten_UTC(benchmark::State& state) { handParsedDates(state, true); }
BENCHMARK(BM_f2DateFromString_HandWritten_UTC);

void parsedByIcu(benchmark::State& state, bool timestamp) {
  const auto& all = texts(timestamp);
  // Converted before the loop, so that the timing covers ICU's parsing but not the change from
  // UTF-8 to UTF-16.
  std::vector<icu::UnicodeString> unicode;
  for (const auto& text : all) unicode.push_back(icu::UnicodeString::fromUTF8(text));
  const auto format = icuFormat(timestamp ? kF2 : "yyyy-MM-dd", "UTC");
  std::size_t i = 0;
  for (auto _ : state) {
    // parse starts at this position and moves it past what it read, so each text needs a new one
    // at 0.
    icu::ParsePosition position(0);
    benchmark::DoNotOptimize(format->parse(unicode[i++ % kInstants], position));
  }
}
void BM_f1DateFromString_IcuParseReused_UTC(benchmark::State& state) { parsedByIcu(state, false); }
BENCHMARK(BM_f1DateFromString_IcuParseReused_UTC);
void BM_f2DateFromString_IcuParseReused_UTC(benchmark::State& state) { parsedByIcu(state, true); }
BENCHMARK(BM_f2DateFromString_IcuParseReused_UTC);

// --- The first call on a new thread ---

double threadSeconds() {
  // Counts only the CPU time of the calling thread, so both readings of an interval must be taken
  // on the same thread.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <class Work>
void firstCallOnANewThread(benchmark::State& state, Work work) {
  std::size_t i = 0;
  // Each iteration starts a new thread, so thread-local state begins empty every time, while
  // anything kept for the whole process survives from earlier iterations. Starting and joining the
  // thread fall outside the two clock readings.
  for (auto _ : state) {
    double seconds = 0;
    std::thread thread([&] {
      const double start = threadSeconds();
      work(i);
      seconds = threadSeconds() - start;
    });
    // The join must come before seconds is read: the thread writes it through a reference, and the
    // variable ends with the iteration.
    thread.join();
    ++i;
    state.SetIterationTime(seconds);
  }
}

void BM_f2FirstCallOnNewThread_Library(benchmark::State& state) {
  useZone("America/New_York");
  const auto& all = dates();
  firstCallOnANewThread(
      state, [&](std::size_t i) { benchmark::DoNotOptimize(DateFormatter::f2().formatted(all[i % kInstants])); });
}
// Without UseManualTime the library would report its own clock, thread start included, instead of
// the times given to SetIterationTime.
BENCHMARK(BM_f2FirstCallOnNewThread_Library)->UseManualTime();

void BM_f2FirstCallOnNewThread_IcuFormatterMade(benchmark::State& state) {
  const auto& all = instants();
  firstCallOnANewThread(state, [&](std::size_t i) {
    benchmark::DoNotOptimize(formatWith(*icuFormat(kF2, "America/New_York"), static_cast<double>(all[i % kInstants])));
  });
}
BENCHMARK(BM_f2FirstCallOnNewThread_IcuFormatterMade)->UseManualTime();

}  // namespace
