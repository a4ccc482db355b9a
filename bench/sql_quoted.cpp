// quoted on text and on binary data, beside the ways a C or C++ programmer would otherwise write them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <boost/algorithm/hex.hpp>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "Vestiquarion_macOS/text/sql.hpp"
#include "platform/foundation/data.hpp"

namespace {

// Times the building of SQL literals from 1 MiB inputs, text in one group and binary data in the
// other. The inputs are built once, on first use, from fixed seeds, so the benchmarks of a group
// work on the same bytes in every run. Each benchmark fetches its input before the timed loop and
// afterwards passes the input's size, not the literal's, to countBytes.
constexpr std::size_t kMiB = 1 << 20;

// 1 MiB of words and blanks in which 1% of the characters are apostrophes.
const std::string& textWithApostrophes() {
  static const std::string* const text = [] {
    auto* made = new std::string();
    std::mt19937 random(1);
    while (made->size() < kMiB) {
      // Of the 100 rolls, 0 gives an apostrophe, 1 to 14 a blank and 15 to 99 a letter.
      const auto roll = random() % 100;
      made->push_back(roll == 0 ? '\'' : roll < 15 ? ' ' : static_cast<char>('a' + random() % 26));
    }
    return made;
  }();
  return *text;
}

const std::vector<unsigned char>& randomBytes() {
  static const std::vector<unsigned char>* const bytes = [] {
    auto* made = new std::vector<unsigned char>(kMiB);
    std::mt19937 random(2);
    for (auto& byte : *made) byte = static_cast<unsigned char>(random());
    return made;
  }();
  return *bytes;
}

void BM_QuotedText(benchmark::State& state) {
  const std::string& text = textWithApostrophes();
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::quoted(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_QuotedText);

void BM_SqliteMprintfQ(benchmark::State& state) {
  const std::string& text = textWithApostrophes();
  for (auto _ : state) {
    // %Q reads up to a NUL, which this text never contains; it doubles apostrophes and adds the
    // enclosing quotes.
    char* literal = sqlite3_mprintf("%Q", text.c_str());
    benchmark::DoNotOptimize(literal);
    // Freed inside the loop, so the time includes allocation and release.
    sqlite3_free(literal);
  }
  countBytes(state, text.size());
}
BENCHMARK(BM_SqliteMprintfQ);

void BM_QuotedData(benchmark::State& state) {
  const auto& bytes = randomBytes();
  // Made outside the loop to keep its construction out of the timing.
  auto data = platform::NSData::dataWithBytes(bytes.data(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::quoted(data));
  countBytes(state, bytes.size());
}
BENCHMARK(BM_QuotedData);

void BM_SnprintfHexLoop(benchmark::State& state) {
  const auto& bytes = randomBytes();
  for (auto _ : state) {
    std::string literal;
    // Two digits per byte plus x, and two quotes: 2 bytes need 7 characters.
    literal.reserve(2 * bytes.size() + 3);
    literal += "x'";
    // Two digits and the terminating NUL, which append leaves out.
    char pair[3];
    for (unsigned char byte : bytes) {
      std::snprintf(pair, sizeof pair, "%02x", byte);
      literal.append(pair, 2);
    }
    literal += '\'';
    benchmark::DoNotOptimize(literal);
  }
  countBytes(state, bytes.size());
}
BENCHMARK(BM_SnprintfHexLoop);

void BM_BoostHexLower(benchmark::State& state) {
  const auto& bytes = randomBytes();
  for (auto _ : state) {
    std::string literal;
    literal.reserve(2 * bytes.size() + 3);
    literal += "x'";
    // Lower-case digits, so the literal equals the snprintf loop's.
    boost::algorithm::hex_lower(bytes.begin(), bytes.end(), std::back_inserter(literal));
    literal += '\'';
    benchmark::DoNotOptimize(literal);
  }
  countBytes(state, bytes.size());
}
BENCHMARK(BM_BoostHexLower);

}  // namespace
