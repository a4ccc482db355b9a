// Values whose containers share sub-trees, 31 objects whose levels each hold the level below
// twice (2^30 paths): the writer's refusal, compactJSONText and a description falling back to the
// short form, qs over 200 entries sharing the value, and JSONObjectOrNull where the lowest level
// holds every level above it; descriptions and qs again where the levels are dictionaries whose
// lowest holds the top (a cycle on every path). Each costs the distinct containers; the peak of
// the heap during one call is a counter beside the time. There is no peer: the peers' trees cannot
// share a sub-tree.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "Vestiquarion_macOS/Vestiquarion_macOS.hpp"

namespace {

namespace vq = Vestiquarion_macOS;
using vq::platform::id;

constexpr int kDepth = 30;

// A key of the prefix and the number.
std::string numbered(std::string prefix, int number) {
  prefix += std::to_string(number);
  return prefix;
}

id sharedTree() {
  id node = vq::platform::box("leaf");
  for (int k = 0; k < kDepth; ++k) node = vq::platform::NSArray::arrayWithObjects({node, node});
  return node;
}

// Levels of dictionaries each holding the level below twice, the lowest holding the top: kept
// alive by the cycle until the caller empties the levels.
std::vector<vq::platform::Ref<vq::platform::NSMutableDictionary>> cyclicLevels() {
  std::vector<vq::platform::Ref<vq::platform::NSMutableDictionary>> levels;
  for (int k = 0; k <= kDepth; ++k) levels.push_back(vq::platform::NSMutableDictionary::dictionary());
  for (int k = 1; k <= kDepth; ++k) {
    levels[k]->setObjectForKey(levels[k - 1], vq::platform::box("a"));
    levels[k]->setObjectForKey(levels[k - 1], vq::platform::box("b"));
  }
  levels[0]->setObjectForKey(levels.back(), vq::platform::box("top"));
  return levels;
}

template <class Call>
void measure(benchmark::State& state, const Call& call) {
  for (auto _ : state) benchmark::DoNotOptimize(call());
  allocation_counter::start();
  benchmark::DoNotOptimize(call());
  allocation_counter::stop();
  state.counters["peak_heap_bytes"] = static_cast<double>(allocation_counter::peak());
}

void BM_SharedTreeWriterRefusal(benchmark::State& state) {
  const id tree = sharedTree();
  measure(state, [&] { return vq::platform::NSJSONSerialization::dataWithJSONObject(tree, 0); });
}
BENCHMARK(BM_SharedTreeWriterRefusal);

void BM_SharedTreeCompactJSONText(benchmark::State& state) {
  const vq::JSON json(sharedTree());
  measure(state, [&] { return vq::compactJSONText(json); });
}
BENCHMARK(BM_SharedTreeCompactJSONText);

void BM_SharedTreeDescription(benchmark::State& state) {
  const id tree = sharedTree();
  measure(state, [&] { return tree->description(); });
}
BENCHMARK(BM_SharedTreeDescription);

void BM_SharedTreeQs200Entries(benchmark::State& state) {
  const id tree = sharedTree();
  std::vector<vq::platform::NSDictionary::Entry> entries;
  for (int i = 0; i < 200; ++i) entries.emplace_back(vq::platform::box(numbered("k", i)), tree);
  const auto dictionary = vq::platform::make<vq::platform::NSDictionary>(std::move(entries));
  measure(state, [&] { return vq::qs(dictionary); });
}
BENCHMARK(BM_SharedTreeQs200Entries);

void BM_SharedTreeDescriptionWithCycle(benchmark::State& state) {
  auto levels = cyclicLevels();
  measure(state, [&] { return levels.back()->description(); });
  for (auto& level : levels) level->removeAllObjects();
}
BENCHMARK(BM_SharedTreeDescriptionWithCycle);

// Pairs of dictionaries a_k, b_k each holding both of the level below, the lowest pair holding the
// top (or every dictionary above it): 2^k paths lead to each level. Below the top alone a level
// prints the same on every path and is counted once; below every dictionary above it, its text
// differs from path to path, and past the counts it keeps the description is counted path by path
// up to its bound (that shape costs the bound, not the collections).
std::vector<vq::platform::Ref<vq::platform::NSMutableDictionary>> pairsOfLevels(bool toEveryDictionary) {
  using vq::platform::NSMutableDictionary;
  std::vector<vq::platform::Ref<NSMutableDictionary>> nodes{NSMutableDictionary::dictionary()};
  std::vector<vq::platform::Ref<NSMutableDictionary>> level{nodes.front()};
  for (int k = 0; k < kDepth; ++k) {
    std::vector<vq::platform::Ref<NSMutableDictionary>> below{NSMutableDictionary::dictionary(),
                                                              NSMutableDictionary::dictionary()};
    for (const auto& node : level) {
      node->setObjectForKey(below[0], vq::platform::box("a"));
      node->setObjectForKey(below[1], vq::platform::box("b"));
    }
    nodes.insert(nodes.end(), below.begin(), below.end());
    level = below;
  }
  for (const auto& node : level) {
    node->setObjectForKey(nodes.front(), vq::platform::box("top"));
    if (!toEveryDictionary) continue;
    for (std::size_t i = 1; i + 2 < nodes.size(); ++i)
      node->setObjectForKey(nodes[i], vq::platform::box(numbered("up", int(i))));
  }
  return nodes;
}

void BM_SharedTreeDescriptionOfPairsWithCycle(benchmark::State& state) {
  auto nodes = pairsOfLevels(false);
  measure(state, [&] { return nodes.front()->description(); });
  for (auto& node : nodes) node->removeAllObjects();
}
BENCHMARK(BM_SharedTreeDescriptionOfPairsWithCycle);

void BM_SharedTreeDescriptionWhereEveryPathDiffers(benchmark::State& state) {
  auto nodes = pairsOfLevels(true);
  measure(state, [&] { return nodes.front()->description(); });
  for (auto& node : nodes) node->removeAllObjects();
}
BENCHMARK(BM_SharedTreeDescriptionWhereEveryPathDiffers)->Unit(benchmark::kMillisecond);

void BM_SharedTreeQs200EntriesWithCycle(benchmark::State& state) {
  auto levels = cyclicLevels();
  std::vector<vq::platform::NSDictionary::Entry> entries;
  for (int i = 0; i < 200; ++i) entries.emplace_back(vq::platform::box(numbered("k", i)), levels.back());
  const auto dictionary = vq::platform::make<vq::platform::NSDictionary>(std::move(entries));
  measure(state, [&] { return vq::qs(dictionary); });
  for (auto& level : levels) level->removeAllObjects();
}
BENCHMARK(BM_SharedTreeQs200EntriesWithCycle)->Unit(benchmark::kMillisecond);

void BM_SharedTreeJSONObjectOrNullWithCycles(benchmark::State& state) {
  std::vector<vq::platform::Ref<vq::platform::NSMutableDictionary>> levels;
  for (int k = 0; k <= kDepth; ++k) levels.push_back(vq::platform::NSMutableDictionary::dictionary());
  for (int k = 1; k <= kDepth; ++k) {
    levels[k]->setObjectForKey(levels[k - 1], vq::platform::box("a"));
    levels[k]->setObjectForKey(levels[k - 1], vq::platform::box("b"));
    levels[0]->setObjectForKey(levels[k], vq::platform::box(numbered("up", k)));
  }
  measure(state, [&] { return vq::JSONObjectOrNull(id(levels.back())); });
  for (auto& level : levels) level->removeAllObjects();
}
BENCHMARK(BM_SharedTreeJSONObjectOrNullWithCycles);

}  // namespace
