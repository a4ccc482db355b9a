// quoted on text (apostrophe densities from none to all, sizes from 64 B to 64 MiB) and on binary
// data, beside the ways a C or C++ programmer would otherwise write them: SQLite's own %Q, runs found
// with memchr and appended (also after the UTF-8 and NUL checks that the library makes), and a
// branch-free byte loop into a string of the counted size. For blobs,
// Boost's hex_lower and a 256-pair table loop, both writing into a string of the final size (the
// snprintf loop is the naive form). Every peer's output is checked against the library's first.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <boost/algorithm/hex.hpp>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/text/sql.hpp"
#include "bench_support.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

constexpr std::size_t kMiB = 1 << 20;

// `size` bytes of words and blanks in which the given percentage of the characters are apostrophes.
const std::string& textWithApostrophes(int percent, std::size_t size) {
  static std::map<std::pair<int, std::size_t>, std::string> texts;
  std::string& text = texts[{percent, size}];
  if (text.empty()) {
    std::mt19937 random(static_cast<unsigned>(percent) + 1);
    text.reserve(size);
    while (text.size() < size) {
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

std::string sqliteQuoted(const std::string& text) {
  char* literal = sqlite3_mprintf("%Q", text.c_str());
  std::string result(literal);
  sqlite3_free(literal);
  return result;
}

// Each run up to an apostrophe found with memchr and appended, then the second apostrophe.
std::string memchrQuoted(const std::string& text) {
  std::string literal;
  literal.reserve(text.size() + text.size() / 8 + 2);
  literal += '\'';
  const char* position = text.data();
  const char* const end = position + text.size();
  while (const auto* apostrophe =
             static_cast<const char*>(std::memchr(position, '\'', static_cast<std::size_t>(end - position)))) {
    literal.append(position, apostrophe + 1);
    literal += '\'';
    position = apostrophe + 1;
  }
  literal.append(position, end);
  literal += '\'';
  return literal;
}

// The checks the library makes before it quotes (well-formed UTF-8 by simdjson, no NUL by memchr),
// then memchrQuoted: the same work as the library's, to show what the checks cost.
std::string checkedMemchrQuoted(const std::string& text) {
  if (!simdjson::validate_utf8(text.data(), text.size()) || std::memchr(text.data(), '\0', text.size()) != nullptr) {
    return {};
  }
  return memchrQuoted(text);
}

// The apostrophes counted, then every byte written with an apostrophe after it and the pointer moved
// on by one or two: no branch per byte.
std::string branchFreeQuoted(const std::string& text) {
  static constexpr auto kAdvance = [] {
    std::array<unsigned char, 256> advance{};
    advance.fill(1);
    advance['\''] = 2;
    return advance;
  }();
  const auto apostrophes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\''));
  std::string literal(text.size() + apostrophes + 2, '\'');
  char* out = literal.data() + 1;
  for (const char c : text) {
    const char pair[2] = {c, '\''};
    std::memcpy(out, pair, 2);
    out += kAdvance[static_cast<unsigned char>(c)];
  }
  return literal;
}

// Densities at 1 MiB, then the sizes at no, few and only apostrophes.
void textShapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"apostrophe%", "bytes"});
  for (int percent : {0, 1, 3, 10, 30, 50, 100}) benchmark->Args({percent, static_cast<std::int64_t>(kMiB)});
  for (int percent : {0, 3, 100}) {
    for (std::int64_t size : {64, 1024, 16 * 1024, 64 * 1024, 256 * 1024, 4 << 20, 64 << 20}) {
      benchmark->Args({percent, size});
    }
  }
}

const std::string& textOf(const benchmark::State& state) {
  return textWithApostrophes(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}

void BM_quoted_Library_Text(benchmark::State& state) {
  const std::string& text = textOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(vq::quoted(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_quoted_Library_Text)->Apply(textShapes);

template <class Peer>
void textPeer(benchmark::State& state, Peer peer) {
  const std::string& text = textOf(state);
  if (peer(text) != vq::quoted(text)) {
    state.SkipWithError("the outputs differ");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(peer(text));
  countBytes(state, text.size());
}

void BM_quoted_SqliteMprintfQ_Text(benchmark::State& state) {
  const std::string& text = textOf(state);
  if (sqliteQuoted(text) != vq::quoted(text)) {
    state.SkipWithError("the outputs differ");
    return;
  }
  for (auto _ : state) {
    char* literal = sqlite3_mprintf("%Q", text.c_str());
    benchmark::DoNotOptimize(literal);
    sqlite3_free(literal);
  }
  countBytes(state, text.size());
}
BENCHMARK(BM_quoted_SqliteMprintfQ_Text)->Apply(textShapes);

void BM_quoted_MemchrRuns_Text(benchmark::State& state) { textPeer(state, memchrQuoted); }
BENCHMARK(BM_quoted_MemchrRuns_Text)->Apply(textShapes);

void BM_quoted_MemchrRunsAfterChecks_Text(benchmark::State& state) { textPeer(state, checkedMemchrQuoted); }
BENCHMARK(BM_quoted_MemchrRunsAfterChecks_Text)->Apply(textShapes);

void BM_quoted_BranchFreeLoop_Text(benchmark::State& state) { textPeer(state, branchFreeQuoted); }
BENCHMARK(BM_quoted_BranchFreeLoop_Text)->Apply(textShapes);

std::string snprintfHex(const std::vector<unsigned char>& bytes) {
  std::string literal;
  literal.reserve(2 * bytes.size() + 3);
  literal += "x'";
  char pair[3];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    literal.append(pair, 2);
  }
  literal += '\'';
  return literal;
}

std::string boostHex(const std::vector<unsigned char>& bytes) {
  std::string literal(2 * bytes.size() + 3, '\'');
  literal[0] = 'x';
  boost::algorithm::hex_lower(bytes.begin(), bytes.end(), literal.begin() + 2);
  return literal;
}

std::string pairTableHex(const std::vector<unsigned char>& bytes) {
  static constexpr auto kPairs = [] {
    constexpr char kDigits[] = "0123456789abcdef";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
    return pairs;
  }();
  std::string literal(2 * bytes.size() + 3, '\'');
  literal[0] = 'x';
  char* out = literal.data() + 2;
  for (const unsigned char byte : bytes) {
    std::memcpy(out, kPairs[byte].data(), 2);
    out += 2;
  }
  return literal;
}

void BM_quoted_Library_Data(benchmark::State& state) {
  const auto& bytes = randomBytes();
  auto data = vq::platform::NSData::dataWithBytes(bytes.data(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(vq::quoted(data));
  countBytes(state, bytes.size());
}
BENCHMARK(BM_quoted_Library_Data);

template <class Peer>
void dataPeer(benchmark::State& state, Peer peer) {
  const auto& bytes = randomBytes();
  if (peer(bytes) != vq::quoted(vq::platform::NSData::dataWithBytes(bytes.data(), bytes.size()))) {
    state.SkipWithError("the outputs differ");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(peer(bytes));
  countBytes(state, bytes.size());
}

void BM_quoted_NaiveSnprintfHexLoop_Data(benchmark::State& state) { dataPeer(state, snprintfHex); }
BENCHMARK(BM_quoted_NaiveSnprintfHexLoop_Data);

void BM_quoted_BoostHexLowerSized_Data(benchmark::State& state) { dataPeer(state, boostHex); }
BENCHMARK(BM_quoted_BoostHexLowerSized_Data);

void BM_quoted_PairTableLoop_Data(benchmark::State& state) { dataPeer(state, pairTableHex); }
BENCHMARK(BM_quoted_PairTableLoop_Data);

}  // namespace
