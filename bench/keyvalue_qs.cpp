// qs, headerS and qsSorted against the way a C++ user would write the same text by hand, on standard
// maps and on NSDictionary, and sortedKeys against two hand-written sorts. Every peer's result is
// checked against the library's, byte for byte, before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <string_view>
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

// The pair text written by hand, as a C++ user would: for each entry, the joiner (between entries),
// the key's text, the middle, the value's text and the end. The entries are key and value pairs or
// pointers to them.
struct Separators {
  std::string_view middle;
  std::string_view end;
  std::string_view joiner;
};
constexpr Separators kQuery{"=", "", "&"};
constexpr Separators kHeader{"=\"", "\"", ", "};

template <class Pair>
const Pair& pairOf(const Pair& pair) {
  return pair;
}
template <class Pair>
const Pair& pairOf(const Pair* pair) {
  return *pair;
}

// The text of a key or value as a user would take it: a string as it is, an integer by to_string,
// an NSString by its view.
struct PlainText {
  const std::string& operator()(const std::string& text) const { return text; }
  std::string operator()(int value) const { return std::to_string(value); }
  std::string_view operator()(const vq::platform::id& object) const {
    return vq::platform::objectAs<const vq::platform::NSString>(object.get())->view();
  }
};

// A separator as a hand-writer writes it: nothing for none, one character as a character.
void appendSeparator(std::string& text, std::string_view separator) {
  if (separator.size() == 1) {
    text += separator.front();
  } else if (!separator.empty()) {
    text += separator;
  }
}

template <class Entries>
std::string handJoined(const Entries& entries, const Separators& form) {
  const PlainText text;
  std::string joined;
  bool first = true;
  for (const auto& element : entries) {
    const auto& [key, value] = pairOf(element);
    if (!first) appendSeparator(joined, form.joiner);
    first = false;
    joined += text(key);
    appendSeparator(joined, form.middle);
    joined += text(value);
    appendSeparator(joined, form.end);
  }
  return joined;
}

// The entries sorted by key, for the hand-written form over a hash map.
template <class Map>
std::vector<const typename Map::value_type*> sortedByKey(const Map& map) {
  std::vector<const typename Map::value_type*> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  return entries;
}

void libraryBenchmark(benchmark::State& state, const auto& ours) {
  for (auto _ : state) benchmark::DoNotOptimize(ours());
}

// A peer, timed once its result is checked against the library's, byte for byte.
void peerBenchmark(benchmark::State& state, const auto& ours, const auto& peer) {
  if (peer() != ours()) {
    state.SkipWithError("the results differ");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(peer());
}

const auto qsSortedOfMap = [] { return vq::qsSorted(orderedMap()); };
void BM_qsSorted_Library_StdMap(benchmark::State& state) { libraryBenchmark(state, qsSortedOfMap); }
BENCHMARK(BM_qsSorted_Library_StdMap);

void BM_qsSorted_PlainAppends_StdMap(benchmark::State& state) {
  peerBenchmark(state, qsSortedOfMap, [] { return handJoined(orderedMap(), kQuery); });
}
BENCHMARK(BM_qsSorted_PlainAppends_StdMap);

const auto qsSortedOfIntegers = [] { return vq::qsSorted(orderedIntegers()); };
void BM_qsSorted_Library_StdMapOfIntegers(benchmark::State& state) { libraryBenchmark(state, qsSortedOfIntegers); }
BENCHMARK(BM_qsSorted_Library_StdMapOfIntegers);

void BM_qsSorted_PlainAppends_StdMapOfIntegers(benchmark::State& state) {
  peerBenchmark(state, qsSortedOfIntegers, [] { return handJoined(orderedIntegers(), kQuery); });
}
BENCHMARK(BM_qsSorted_PlainAppends_StdMapOfIntegers);

const auto qsSortedOfUnorderedMap = [] { return vq::qsSorted(unorderedMap()); };
void BM_qsSorted_Library_UnorderedMap(benchmark::State& state) { libraryBenchmark(state, qsSortedOfUnorderedMap); }
BENCHMARK(BM_qsSorted_Library_UnorderedMap);

// The hand-written form for a hash map: sort the entries by key, then append.
void BM_qsSorted_PlainSortAndAppends_UnorderedMap(benchmark::State& state) {
  peerBenchmark(state, qsSortedOfUnorderedMap, [] { return handJoined(sortedByKey(unorderedMap()), kQuery); });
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

const auto sortedAccentedKeys = [] { return vq::sortedKeys(accentedKeys()); };
void BM_sortedKeys_Library_AccentedKeys(benchmark::State& state) { libraryBenchmark(state, sortedAccentedKeys); }
BENCHMARK(BM_sortedKeys_Library_AccentedKeys);

// The same order, normalising both keys in every comparison.
void BM_sortedKeys_CanonicalCompareInComparator_AccentedKeys(benchmark::State& state) {
  peerBenchmark(state, sortedAccentedKeys, [] {
    std::vector<std::string> keys;
    keys.reserve(accentedKeys().size());
    for (const auto& entry : accentedKeys()) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return vq::platform::unicode::canonicalCompare(a, b) < 0; });
    return keys;
  });
}
BENCHMARK(BM_sortedKeys_CanonicalCompareInComparator_AccentedKeys);

// The same order, each key normalised once (NFC) and the keys sorted by their normal forms: UTF-8
// byte order is code point order. Ties (equivalent keys) keep the order of the normal forms alone.
void BM_sortedKeys_NormaliseOncePerKey_AccentedKeys(benchmark::State& state) {
  peerBenchmark(state, sortedAccentedKeys, [] {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(accentedKeys().size());
    for (const auto& entry : accentedKeys()) {
      keys.emplace_back(vq::platform::unicode::canonicalForm(entry.first), entry.first);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keys.size());
    for (auto& key : keys) sorted.push_back(std::move(key.second));
    return sorted;
  });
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

const auto qsOfDictionary = [] { return vq::qs(dictionary()); };
void BM_qs_Library_NSDictionary(benchmark::State& state) { libraryBenchmark(state, qsOfDictionary); }
BENCHMARK(BM_qs_Library_NSDictionary);

void BM_qs_PlainAppends_NSDictionary(benchmark::State& state) {
  peerBenchmark(state, qsOfDictionary, [] { return handJoined(*dictionary(), kQuery); });
}
BENCHMARK(BM_qs_PlainAppends_NSDictionary);

const auto headerSOfDictionary = [] { return vq::headerS(dictionary()); };
void BM_headerS_Library_NSDictionary(benchmark::State& state) { libraryBenchmark(state, headerSOfDictionary); }
BENCHMARK(BM_headerS_Library_NSDictionary);

void BM_headerS_PlainAppends_NSDictionary(benchmark::State& state) {
  peerBenchmark(state, headerSOfDictionary, [] { return handJoined(*dictionary(), kHeader); });
}
BENCHMARK(BM_headerS_PlainAppends_NSDictionary);

}  // namespace
