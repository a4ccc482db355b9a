// The dictionary under JSON objects: removing every key of a mutable dictionary (linear in the
// count), and building one from integer keys that differ only in their high bits (no flooding).
// std::unordered_map beside each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;

std::vector<id> textKeys(std::int64_t count) {
  std::vector<id> keys;
  for (std::int64_t i = 0; i < count; ++i)
    keys.push_back(vq::platform::NSString::stringWithUTF8String("key" + std::to_string(i)));
  return keys;
}

void BM_DictionaryRemoveEveryKey(benchmark::State& state) {
  const std::vector<id> keys = textKeys(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto dictionary = vq::platform::NSMutableDictionary::dictionary();
    for (const id& key : keys) dictionary->setObjectForKey(key, key);
    state.ResumeTiming();
    for (const id& key : keys) dictionary->removeObjectForKey(key);
    benchmark::DoNotOptimize(dictionary->count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictionaryRemoveEveryKey)->RangeMultiplier(10)->Range(100, 100000);

void BM_UnorderedMapRemoveEveryKey(benchmark::State& state) {
  std::vector<std::string> keys;
  for (std::int64_t i = 0; i < state.range(0); ++i) keys.push_back("key" + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    std::unordered_map<std::string, int> map;
    for (const auto& key : keys) map.emplace(key, 1);
    state.ResumeTiming();
    for (const auto& key : keys) map.erase(key);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnorderedMapRemoveEveryKey)->RangeMultiplier(10)->Range(100, 100000);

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
