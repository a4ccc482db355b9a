// The platform dictionary (under every JSON object) beside absl::flat_hash_map, the strongest hash
// map in common use, and std::unordered_map, all keyed by text and holding platform objects, so that
// each removal releases an object as the dictionary's does. Look-ups use key objects equal to the
// stored ones but not the same objects, in a shuffled order; inserting and removing build the map
// inside the timed loop (no pauses, which cost more than small maps do).
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;

std::vector<std::string> textKeys(std::int64_t count) {
  std::vector<std::string> keys;
  for (std::int64_t i = 0; i < count; ++i) keys.push_back("key" + std::to_string(i));
  return keys;
}

std::vector<id> keyObjects(const std::vector<std::string>& keys) {
  std::vector<id> objects;
  for (const std::string& key : keys) objects.push_back(vq::platform::NSString::stringWithUTF8String(key));
  return objects;
}

// The same keys in another order: the order of the look-ups.
template <class T>
std::vector<T> shuffled(std::vector<T> keys) {
  std::shuffle(keys.begin(), keys.end(), std::mt19937(12));
  return keys;
}

const id& value() {
  static const id* const object = new id(vq::platform::NSNumber::numberWithInt(1));
  return *object;
}

// A mutable dictionary of the keys, each holding value().
vq::platform::Ref<vq::platform::NSMutableDictionary> dictionaryOf(const std::vector<std::string>& keys) {
  auto dictionary = vq::platform::NSMutableDictionary::dictionary();
  for (const id& key : keyObjects(keys)) dictionary->setObjectForKey(value(), key);
  return dictionary;
}

// Times `lookUp(dictionary, key)` for each of the lookups in turn, round and round.
template <class Key, class LookUp>
void lookUpInTurn(benchmark::State& state, const std::vector<Key>& lookups,
                  const vq::platform::NSMutableDictionary& dictionary, LookUp lookUp) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookUp(dictionary, lookups[i]));
    if (++i == lookups.size()) i = 0;
  }
}

void BM_dictionaryLookup_Library(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  const auto dictionary = dictionaryOf(keys);
  lookUpInTurn(state, keyObjects(shuffled(keys)), *dictionary,
               [](const auto& d, const id& key) { return d.objectForKey(key).get(); });
}
BENCHMARK(BM_dictionaryLookup_Library)->ArgName("keys")->Arg(1000)->Arg(100000);

// By the key's text, without a key object: what the JSON value wrapper does.
void BM_dictionaryLookupText_Library(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  const auto dictionary = dictionaryOf(keys);
  lookUpInTurn(state, shuffled(keys), *dictionary,
               [](const auto& d, const std::string& key) { return d.objectForTextKey(key).get(); });
}
BENCHMARK(BM_dictionaryLookupText_Library)->ArgName("keys")->Arg(1000)->Arg(100000);

// Borrowed look-ups: no reference taken, as the JSON wrapper and the library's own callers look up.
void BM_dictionaryLookupBorrowed_Library(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  const auto dictionary = dictionaryOf(keys);
  lookUpInTurn(state, keyObjects(shuffled(keys)), *dictionary,
               [](const auto& d, const id& key) { return d.borrowedObjectForKey(key); });
}
BENCHMARK(BM_dictionaryLookupBorrowed_Library)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookupTextBorrowed_Library(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  const auto dictionary = dictionaryOf(keys);
  lookUpInTurn(state, shuffled(keys), *dictionary,
               [](const auto& d, const std::string& key) { return d.borrowedObjectForTextKey(key); });
}
BENCHMARK(BM_dictionaryLookupTextBorrowed_Library)->ArgName("keys")->Arg(1000)->Arg(100000);

// Readers on many threads, each looking up in a dictionary of its own that a removal left a hole in
// (look-ups step over holes): what one reader does must not hold up the others.
void BM_dictionaryLookupBesideHoles_Library(benchmark::State& state) {
  const auto keys = textKeys(1000);
  const auto dictionary = dictionaryOf(keys);
  dictionary->removeObjectForKey(vq::platform::NSString::stringWithUTF8String(keys.front()));
  lookUpInTurn(state, keyObjects(shuffled(keys)), *dictionary,
               [](const auto& d, const id& key) { return d.objectForKey(key).get(); });
}
BENCHMARK(BM_dictionaryLookupBesideHoles_Library)->ThreadRange(1, 16)->UseRealTime();

// Readers on many threads looking up in one dictionary that a removal left a hole in, which no one
// walks (so the hole stays): look-ups must not queue for one another.
void BM_dictionaryLookupSharedBesideHoles_Library(benchmark::State& state) {
  static const auto* const keys = new std::vector<std::string>(textKeys(1000));
  static const auto* const dictionary = [] {
    auto* made = new vq::platform::Ref<vq::platform::NSMutableDictionary>(dictionaryOf(*keys));
    (*made)->removeObjectForKey(vq::platform::NSString::stringWithUTF8String(keys->front()));
    return made;
  }();
  const std::vector<id> lookups = keyObjects(shuffled(*keys));
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 61 % lookups.size();
  for (auto _ : state) {
    benchmark::DoNotOptimize((*dictionary)->objectForKey(lookups[i]).get());
    if (++i == lookups.size()) i = 0;
  }
}
BENCHMARK(BM_dictionaryLookupSharedBesideHoles_Library)->ThreadRange(1, 16)->UseRealTime();

// The found object is handed back as an id (retained and released, as objectForKey's result is)
// when `owning`; otherwise only its address is read.
template <class Map, bool owning = false>
void mapLookup(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  Map map;
  for (const std::string& key : keys) map.emplace(key, value());
  const std::vector<std::string> lookups = shuffled(keys);
  std::size_t i = 0;
  for (auto _ : state) {
    if constexpr (owning) {
      benchmark::DoNotOptimize(id(map.find(lookups[i])->second).get());
    } else {
      benchmark::DoNotOptimize(map.find(lookups[i])->second.get());
    }
    if (++i == lookups.size()) i = 0;
  }
}

void BM_dictionaryLookup_AbslFlatHashMap(benchmark::State& state) {
  mapLookup<absl::flat_hash_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryLookup_AbslFlatHashMap)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookupText_AbslFlatHashMap(benchmark::State& state) {
  mapLookup<absl::flat_hash_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryLookupText_AbslFlatHashMap)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookup_AbslFlatHashMapReturningId(benchmark::State& state) {
  mapLookup<absl::flat_hash_map<std::string, id>, true>(state);
}
BENCHMARK(BM_dictionaryLookup_AbslFlatHashMapReturningId)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookupText_AbslFlatHashMapReturningId(benchmark::State& state) {
  mapLookup<absl::flat_hash_map<std::string, id>, true>(state);
}
BENCHMARK(BM_dictionaryLookupText_AbslFlatHashMapReturningId)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookupBorrowed_AbslFlatHashMap(benchmark::State& state) {
  mapLookup<absl::flat_hash_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryLookupBorrowed_AbslFlatHashMap)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookupTextBorrowed_AbslFlatHashMap(benchmark::State& state) {
  mapLookup<absl::flat_hash_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryLookupTextBorrowed_AbslFlatHashMap)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryLookup_StdUnorderedMap(benchmark::State& state) {
  mapLookup<std::unordered_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryLookup_StdUnorderedMap)->ArgName("keys")->Arg(1000)->Arg(100000);

// Every key inserted into an empty map, then (for the removal benchmarks) every key removed.
void BM_dictionaryInsert_Library(benchmark::State& state) {
  const std::vector<id> keys = keyObjects(textKeys(state.range(0)));
  for (auto _ : state) {
    auto dictionary = vq::platform::NSMutableDictionary::dictionary();
    for (const id& key : keys) dictionary->setObjectForKey(value(), key);
    benchmark::DoNotOptimize(dictionary->count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_dictionaryInsert_Library)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryInsertRemove_Library(benchmark::State& state) {
  const std::vector<id> keys = keyObjects(textKeys(state.range(0)));
  for (auto _ : state) {
    auto dictionary = vq::platform::NSMutableDictionary::dictionary();
    for (const id& key : keys) dictionary->setObjectForKey(vq::platform::NSNumber::numberWithInt(1), key);
    for (const id& key : keys) dictionary->removeObjectForKey(key);
    benchmark::DoNotOptimize(dictionary->count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_dictionaryInsertRemove_Library)->ArgName("keys")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

template <class Map>
void mapInsert(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  for (auto _ : state) {
    Map map;
    for (const std::string& key : keys) map.emplace(key, value());
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Map>
void mapInsertRemove(benchmark::State& state) {
  const auto keys = textKeys(state.range(0));
  for (auto _ : state) {
    Map map;
    for (const std::string& key : keys) map.emplace(key, vq::platform::NSNumber::numberWithInt(1));
    for (const std::string& key : keys) map.erase(key);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_dictionaryInsert_AbslFlatHashMap(benchmark::State& state) {
  mapInsert<absl::flat_hash_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryInsert_AbslFlatHashMap)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryInsert_StdUnorderedMap(benchmark::State& state) {
  mapInsert<std::unordered_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryInsert_StdUnorderedMap)->ArgName("keys")->Arg(1000)->Arg(100000);

void BM_dictionaryInsertRemove_AbslFlatHashMap(benchmark::State& state) {
  mapInsertRemove<absl::flat_hash_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryInsertRemove_AbslFlatHashMap)->ArgName("keys")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_dictionaryInsertRemove_StdUnorderedMap(benchmark::State& state) {
  mapInsertRemove<std::unordered_map<std::string, id>>(state);
}
BENCHMARK(BM_dictionaryInsertRemove_StdUnorderedMap)->ArgName("keys")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// Keys i << 20: NSNumber's hash is its value, so every key has the same low bits.
void BM_DictionaryBuildHighBitIntegerKeys(benchmark::State& state) {
  std::vector<vq::platform::NSDictionary::Entry> entries;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    entries.emplace_back(vq::platform::NSNumber::numberWithLongLong(i << 20), vq::platform::NSNumber::numberWithInt(1));
  }
  for (auto _ : state) benchmark::DoNotOptimize(vq::platform::make<vq::platform::NSDictionary>(entries));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictionaryBuildHighBitIntegerKeys)->Arg(40000);

}  // namespace
