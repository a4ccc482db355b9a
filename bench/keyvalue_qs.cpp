// qs, headerS and qsSorted against the way a C++ user would write the same text by hand, on standard
// maps and on NSDictionary.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/keyvalue.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

namespace {

namespace vq = Vestiquarion_macOS;

constexpr int kPairs = 1000;

// Short ASCII keys and values ("k4711" = "v4711"), inserted in a shuffled order.
std::vector<std::pair<std::string, std::string>> pairs() {
  std::vector<std::pair<std::string, std::string>> result;
  for (int i = 0; i < kPairs; ++i) {
    std::string key(1, 'k');
    std::string value(1, 'v');
    result.emplace_back(key.append(std::to_string(i * 7)), value.append(std::to_string(i)));
  }
  std::shuffle(result.begin(), result.end(), std::mt19937(42));
  return result;
}

const std::map<std::string, std::string>& orderedMap() {
  static const auto* map = [] {
    const auto entries = pairs();
    return new std::map<std::string, std::string>(entries.begin(), entries.end());
  }();
  return *map;
}

const std::unordered_map<std::string, std::string>& unorderedMap() {
  static const auto* map = [] {
    const auto entries = pairs();
    return new std::unordered_map<std::string, std::string>(entries.begin(), entries.end());
  }();
  return *map;
}

const std::map<std::string, int>& orderedIntegers() {
  static const auto* map = [] {
    auto* result = new std::map<std::string, int>();
    for (const auto& [key, value] : pairs()) (*result)[key] = std::stoi(value.substr(1)) - kPairs / 2;
    return result;
  }();
  return *map;
}

void BM_qsSorted_Library_StdMap(benchmark::State& state) {
  const auto& map = orderedMap();
  for (auto _ : state) benchmark::DoNotOptimize(vq::qsSorted(map));
}
BENCHMARK(BM_qsSorted_Library_StdMap);

void BM_qsSorted_PlainAppends_StdMap(benchmark::State& state) {
  const auto& map = orderedMap();
  for (auto _ : state) {
    std::string query;
    for (const auto& [key, value] : map) {
      if (!query.empty()) query += '&';
      query += key;
      query += '=';
      query += value;
    }
    benchmark::DoNotOptimize(query);
  }
}
BENCHMARK(BM_qsSorted_PlainAppends_StdMap);

void BM_qsSorted_Library_StdMapOfIntegers(benchmark::State& state) {
  const auto& map = orderedIntegers();
  for (auto _ : state) benchmark::DoNotOptimize(vq::qsSorted(map));
}
BENCHMARK(BM_qsSorted_Library_StdMapOfIntegers);

void BM_qsSorted_PlainAppends_StdMapOfIntegers(benchmark::State& state) {
  const auto& map = orderedIntegers();
  for (auto _ : state) {
    std::string query;
    for (const auto& [key, value] : map) {
      if (!query.empty()) query += '&';
      query += key;
      query += '=';
      query += std::to_string(value);
    }
    benchmark::DoNotOptimize(query);
  }
}
BENCHMARK(BM_qsSorted_PlainAppends_StdMapOfIntegers);

void BM_qsSorted_Library_UnorderedMap(benchmark::State& state) {
  const auto& map = unorderedMap();
  for (auto _ : state) benchmark::DoNotOptimize(vq::qsSorted(map));
}
BENCHMARK(BM_qsSorted_Library_UnorderedMap);

// The hand-written form for a hash map: sort the entries by key, then append.
void BM_qsSorted_PlainSortAndAppends_UnorderedMap(benchmark::State& state) {
  const auto& map = unorderedMap();
  for (auto _ : state) {
    std::vector<const std::pair<const std::string, std::string>*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string query;
    for (const auto* entry : entries) {
      if (!query.empty()) query += '&';
      query += entry->first;
      query += '=';
      query += entry->second;
    }
    benchmark::DoNotOptimize(query);
  }
}
BENCHMARK(BM_qsSorted_PlainSortAndAppends_UnorderedMap);

// Keys with accented letters, half of them decomposed, so that every comparison involves
// normalisation.
const std::unordered_map<std::string, int>& accentedKeys() {
  static const auto* map = [] {
    auto* result = new std::unordered_map<std::string, int>();
    for (int i = 0; i < kPairs; ++i) {
      std::string key(i % 2 == 0 ? "\u00e9" : "e\u0301");
      (*result)[key.append(std::to_string(i * 7))] = i;
    }
    return result;
  }();
  return *map;
}

void BM_sortedKeys_Library_AccentedKeys(benchmark::State& state) {
  const auto& map = accentedKeys();
  for (auto _ : state) benchmark::DoNotOptimize(vq::sortedKeys(map));
}
BENCHMARK(BM_sortedKeys_Library_AccentedKeys);

// The same order, normalising both keys in every comparison.
void BM_sortedKeys_CanonicalCompareInComparator_AccentedKeys(benchmark::State& state) {
  const auto& map = accentedKeys();
  for (auto _ : state) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return vq::platform::unicode::canonicalCompare(a, b) < 0; });
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_sortedKeys_CanonicalCompareInComparator_AccentedKeys);

// The same order, each key normalised once (NFC) and the keys sorted by their normal forms: UTF-8
// byte order is code point order. Ties (equivalent keys) keep the order of the normal forms alone.
void BM_sortedKeys_NormaliseOncePerKey_AccentedKeys(benchmark::State& state) {
  const auto& map = accentedKeys();
  std::vector<std::string> expected = vq::sortedKeys(map);
  const auto sortOnce = [&map] {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.emplace_back(vq::platform::unicode::canonicalForm(entry.first), entry.first);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keys.size());
    for (auto& key : keys) sorted.push_back(std::move(key.second));
    return sorted;
  };
  if (sortOnce() != expected) {
    state.SkipWithError("the orders differ");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(sortOnce());
}
BENCHMARK(BM_sortedKeys_NormaliseOncePerKey_AccentedKeys);

// The same pairs as NSStrings in an NSDictionary.
const vq::platform::Ref<vq::platform::NSDictionary>& dictionary() {
  static const auto* made = [] {
    std::vector<vq::platform::NSDictionary::Entry> entries;
    for (const auto& [key, value] : pairs()) {
      entries.emplace_back(vq::platform::NSString::stringWithUTF8String(key),
                           vq::platform::NSString::stringWithUTF8String(value));
    }
    return new vq::platform::Ref<vq::platform::NSDictionary>(
        vq::platform::make<vq::platform::NSDictionary>(std::move(entries)));
  }();
  return *made;
}

// The hand-written form for a dictionary of texts: append each key's and value's text.
template <std::size_t M, std::size_t E, std::size_t J>
std::string plainPairs(const vq::platform::NSDictionary& pairs, const char (&middle)[M], const char (&end)[E],
                       const char (&joiner)[J]) {
  std::string text;
  for (const auto& [key, value] : pairs) {
    if (!text.empty()) text.append(joiner, J - 1);
    text += vq::platform::objectAs<const vq::platform::NSString>(key.get())->view();
    text.append(middle, M - 1);
    text += vq::platform::objectAs<const vq::platform::NSString>(value.get())->view();
    text.append(end, E - 1);
  }
  return text;
}

void BM_qs_Library_NSDictionary(benchmark::State& state) {
  const auto& pairs = dictionary();
  if (vq::qs(pairs) != plainPairs(*pairs, "=", "", "&")) state.SkipWithError("the texts differ");
  for (auto _ : state) benchmark::DoNotOptimize(vq::qs(pairs));
}
BENCHMARK(BM_qs_Library_NSDictionary);

void BM_qs_PlainAppends_NSDictionary(benchmark::State& state) {
  const auto& pairs = dictionary();
  for (auto _ : state) benchmark::DoNotOptimize(plainPairs(*pairs, "=", "", "&"));
}
BENCHMARK(BM_qs_PlainAppends_NSDictionary);

void BM_headerS_Library_NSDictionary(benchmark::State& state) {
  const auto& pairs = dictionary();
  if (vq::headerS(pairs) != plainPairs(*pairs, "=\"", "\"", ", ")) state.SkipWithError("the texts differ");
  for (auto _ : state) benchmark::DoNotOptimize(vq::headerS(pairs));
}
BENCHMARK(BM_headerS_Library_NSDictionary);

void BM_headerS_PlainAppends_NSDictionary(benchmark::State& state) {
  const auto& pairs = dictionary();
  for (auto _ : state) benchmark::DoNotOptimize(plainPairs(*pairs, "=\"", "\"", ", "));
}
BENCHMARK(BM_headerS_PlainAppends_NSDictionary);

}  // namespace
