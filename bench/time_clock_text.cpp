// Clock text beside std::to_chars writing the same fields into a buffer (the strong peer) and the
// snprintf call a C programmer would write, cycling over 1,024 durations of both signs, from
// fractions of a second to months. Each peer's text is checked against the library's first.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/time/clock_text.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

// The exponent is drawn evenly from -1 to 7, so each power of ten from 0.1 s to 10,000,000 s
// (about 115 days) is equally likely.
const std::vector<double>& durations() {
  static const auto* const made = [] {
    auto* result = new std::vector<double>();
    std::mt19937 random(9);
    std::uniform_real_distribution<double> exponent(-1, 7);
    for (int i = 0; i < 1024; ++i) {
      const double magnitude = std::pow(10.0, exponent(random));
      result->push_back(i % 4 == 0 ? -magnitude : magnitude);
    }
    return result;
  }();
  return *made;
}

struct Fields {
  bool negative;
  std::uint64_t minutes;
  std::uint64_t seconds;
};

// The sign is taken after rounding, so -0.4 becomes 0 and gets no minus, while -59.6 becomes -60
// and reads -01:00. The rounded value must fit in a signed 64-bit integer.
Fields fieldsOf(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::round(seconds));
  // Negating in unsigned arithmetic stays defined even for the lowest 64-bit value, whose positive
  // counterpart the signed type cannot hold.
  const std::uint64_t magnitude = whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
  return {whole < 0, magnitude / 60, magnitude % 60};
}

std::string toCharsClock(double seconds) {
  const Fields fields = fieldsOf(seconds);
  // The longest text is 22 characters: a sign, 18 digits of minutes (2^63 / 60 is about 1.5e17),
  // the colon and two digits of seconds.
  char text[24];
  char* out = text;
  if (fields.negative) *out++ = '-';
  // to_chars writes no leading zeros, so they are added by hand: 3725 s gives 62:05, with the
  // minutes not split into hours.
  if (fields.minutes < 10) *out++ = '0';
  out = std::to_chars(out, text + sizeof text, fields.minutes).ptr;
  *out++ = ':';
  if (fields.seconds < 10) *out++ = '0';
  out = std::to_chars(out, text + sizeof text, fields.seconds).ptr;
  return std::string(text, out);
}

std::string snprintfClock(double seconds) {
  const Fields fields = fieldsOf(seconds);
  char text[48];
  const int length =
      std::snprintf(text, sizeof text, "%s%02llu:%02llu", fields.negative ? "-" : "",
                    static_cast<unsigned long long>(fields.minutes), static_cast<unsigned long long>(fields.seconds));
  return std::string(text, static_cast<std::size_t>(length));
}

template <class Clock>
void clockBenchmark(benchmark::State& state, Clock clock) {
  const auto& inputs = durations();
  for (const double seconds : inputs) {
    if (clock(seconds) != vq::FormatTime1(seconds)) {
      state.SkipWithError("the clock texts differ");
      return;
    }
  }
  std::size_t i = 0;
  // The 1024 must stay equal to the number of values that durations() makes.
  for (auto _ : state) benchmark::DoNotOptimize(clock(inputs[i++ % 1024]));
}

void BM_FormatTime1_Library(benchmark::State& state) { clockBenchmark(state, vq::FormatTime1); }
BENCHMARK(BM_FormatTime1_Library);

void BM_FormatTime1_ToChars(benchmark::State& state) { clockBenchmark(state, toCharsClock); }
BENCHMARK(BM_FormatTime1_ToChars);

void BM_FormatTime1_Snprintf(benchmark::State& state) { clockBenchmark(state, snprintfClock); }
BENCHMARK(BM_FormatTime1_Snprintf);

// clockBenchmark compares with FormatTime1 here too, so this is timed only if both library
// functions agree on all the durations.
void BM_secondsToString_Library(benchmark::State& state) { clockBenchmark(state, vq::secondsToString); }
BENCHMARK(BM_secondsToString_Library);

void BM_secondsToString_ToChars(benchmark::State& state) { clockBenchmark(state, toCharsClock); }
BENCHMARK(BM_secondsToString_ToChars);

void BM_secondsToString_Snprintf(benchmark::State& state) { clockBenchmark(state, snprintfClock); }
BENCHMARK(BM_secondsToString_Snprintf);

}  // namespace
