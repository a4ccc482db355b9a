// quoted on text (a sweep of apostrophe densities) and on binary data, beside the ways a C or C++
// programmer would otherwise write them. The snprintf hex loop is the naive form, Boost the strong peer.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <boost/algorithm/hex.hpp>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "Vestiquarion_macOS/text/sql.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

constexpr std::size_t kMiB = 1 << 20;

// 1 MiB of words and blanks in which the given percentage of the characters are apostrophes.
const std::string& textWithApostrophes(int percent) {
  static std::map<int, std::string> texts;
  std::string& text = texts[percent];
  if (text.empty()) {
    std::mt19937 random(static_cast<unsigned>(percent) + 1);
    while (text.size() < kMiB) {
      const auto roll = static_cast<int>(random() % 100);
      text.push_back(roll < percent ? '\''
                     : roll < 15    ? ' '
                                    : static_cast<char>('a' + random() % 26));
    }
  }
  return text;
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

// The argument is the percentage of apostrophes in the text.
void BM_quoted_Library_Text(benchmark::State& state) {
  const std::string& text = textWithApostrophes(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::quoted(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_quoted_Library_Text)->ArgName("apostrophe%")->Arg(0)->Arg(1)->Arg(3)->Arg(10)->Arg(30)->Arg(50)->Arg(100);

void BM_quoted_SqliteMprintfQ_Text(benchmark::State& state) {
  const std::string& text = textWithApostrophes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    char* literal = sqlite3_mprintf("%Q", text.c_str());
    benchmark::DoNotOptimize(literal);
    sqlite3_free(literal);
  }
  countBytes(state, text.size());
}
BENCHMARK(BM_quoted_SqliteMprintfQ_Text)->ArgName("apostrophe%")->Arg(0)->Arg(1)->Arg(3)->Arg(10)->Arg(30)->Arg(50)->Arg(100);

void BM_quoted_Library_Data(benchmark::State& state) {
  const auto& bytes = randomBytes();
  auto data = vq::platform::NSData::dataWithBytes(bytes.data(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::quoted(data));
  countBytes(state, bytes.size());
}
BENCHMARK(BM_quoted_Library_Data);

void BM_quoted_NaiveSnprintfHexLoop_Data(benchmark::State& state) {
  const auto& bytes = randomBytes();
  for (auto _ : state) {
    std::string literal;
    literal.reserve(2 * bytes.size() + 3);
    literal += "x'";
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
BENCHMARK(BM_quoted_NaiveSnprintfHexLoop_Data);

void BM_quoted_BoostHexLower_Data(benchmark::State& state) {
  const auto& bytes = randomBytes();
  for (auto _ : state) {
    std::string literal;
    literal.reserve(2 * bytes.size() + 3);
    literal += "x'";
    boost::algorithm::hex_lower(bytes.begin(), bytes.end(), std::back_inserter(literal));
    literal += '\'';
    benchmark::DoNotOptimize(literal);
  }
  countBytes(state, bytes.size());
}
BENCHMARK(BM_quoted_BoostHexLower_Data);

}  // namespace
