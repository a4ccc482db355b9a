// FormatTime1 beside the snprintf call a C programmer would write for the same clock text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Vestiquarion_macOS/time/clock_text.hpp"

namespace {

constexpr double kDurations[] = {0, 59.5, 90.4, 3599, 86400, 90061.7, 5.25, 612};

void BM_FormatTime1_Library(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::FormatTime1(kDurations[i++ % 8]));
}
BENCHMARK(BM_FormatTime1_Library);

void BM_secondsToString_Library(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::secondsToString(kDurations[i++ % 8]));
}
BENCHMARK(BM_secondsToString_Library);

void BM_FormatTime1_Snprintf(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const auto whole = static_cast<long long>(std::round(kDurations[i++ % 8]));
    char buffer[48];
    const int length = std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", whole / 60, whole % 60);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(length)));
  }
}
BENCHMARK(BM_FormatTime1_Snprintf);

}  // namespace
