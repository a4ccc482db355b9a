#include "foundation/collections/collection_description.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

// A description's length is counted on the graph, reusing the counts of shared collections, before
// it is printed path by path. The printer is the reference: on
// thousands of random graphs with shared sub-trees, cycles and depth cuts, the count must be the
// printed length exactly, and a bound one character shorter must refuse.

namespace {

using vq::platform::box;
using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSMutableDictionary;
using vq::platform::NSSet;
using vq::platform::Ref;
using vq::platform::internal::collectionDescription;
using vq::platform::internal::collectionDescriptionLength;

constexpr std::size_t kLongest = std::size_t{1} << 20;

// Mutable dictionaries, which can hold one another in cycles; emptied at the end, or the cycles
// would keep them alive.
class Graph {
 public:
  Graph() = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;
  ~Graph() {
    for (auto& node : nodes) node->removeAllObjects();
  }

  Ref<NSMutableDictionary> add() { return nodes.emplace_back(NSMutableDictionary::dictionary()); }
  static void link(const Ref<NSMutableDictionary>& from, const std::string& key, id to) {
    from->setObjectForKey(std::move(to), box(key));
  }

  std::vector<Ref<NSMutableDictionary>> nodes;
};

// Checks the count against what is printed, and the refusal one character below it.
void expectCountedExactly(const id& root, std::size_t longest, const char* shape) {
  const std::string text = collectionDescription(root.get(), longest);
  const auto length = collectionDescriptionLength(root.get(), longest);
  if (text == root->NSObject::description()) {
    EXPECT_FALSE(length) << shape;
    return;
  }
  ASSERT_TRUE(length) << shape << "\n" << text;
  EXPECT_EQ(*length, text.size()) << shape << "\n" << text;
  EXPECT_FALSE(collectionDescriptionLength(root.get(), text.size() - 1)) << shape;
  EXPECT_EQ(collectionDescription(root.get(), text.size() - 1), root->NSObject::description()) << shape;
}

// A few dictionaries holding one another, leaves and immutable arrays and sets of them at random.
void randomSmallGraph(std::mt19937& random, Graph& graph) {
  const std::size_t count = 1 + random() % 7;
  for (std::size_t i = 0; i < count; ++i) graph.add();
  const std::vector<id> leaves{box("x"), box("a b"), box("q\"t"), box(42), box(std::vector<int>{})};
  auto pick = [&](auto& self, int nesting) -> id {
    const auto kind = random() % 10;
    if (kind < 6 || nesting > 2) return graph.nodes[random() % count];
    if (kind < 8) return leaves[random() % leaves.size()];
    std::vector<id> items{self(self, nesting + 1), self(self, nesting + 1)};
    if (kind == 8) return NSArray::arrayWithArray(std::move(items));
    return NSSet::setWithArray(std::move(items));
  };
  for (const auto& node : graph.nodes) {
    const std::size_t entries = random() % 4;
    for (std::size_t e = 0; e < entries; ++e) Graph::link(node, "k" + std::to_string(e), pick(pick, 0));
  }
}

// A chain deeper than the depth cut, some links doubled (shared) and a few edges back or ahead.
void randomDeepChain(std::mt19937& random, Graph& graph) {
  const std::size_t count = 60 + random() % 20;
  for (std::size_t i = 0; i < count; ++i) graph.add();
  std::size_t doubled = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    Graph::link(graph.nodes[i], "n", graph.nodes[i + 1]);
    if (doubled < 4 && random() % 16 == 0) {
      Graph::link(graph.nodes[i], "m", graph.nodes[i + 1]);
      ++doubled;
    }
  }
  const std::size_t jumps = random() % 4;
  for (std::size_t j = 0; j < jumps; ++j) {
    Graph::link(graph.nodes[random() % count], "j" + std::to_string(j), graph.nodes[random() % count]);
  }
}

TEST(CollectionDescriptionLength, IsThePrintedLengthOnRandomGraphs) {
  std::mt19937 random(2026);
  std::size_t printed = 0;
  std::size_t withCuts = 0;
  for (int round = 0; round < 4000; ++round) {
    Graph graph;
    if (round % 4 == 3) {
      randomDeepChain(random, graph);
    } else {
      randomSmallGraph(random, graph);
    }
    const id root = graph.nodes.front();
    expectCountedExactly(root, kLongest, round % 4 == 3 ? "deep chain" : "small graph");
    const std::string text = collectionDescription(root.get(), kLongest);
    if (text != root->NSObject::description()) {
      ++printed;
      if (text.find("...") != std::string::npos) ++withCuts;
    }
    if (HasFailure()) return;
  }
  // The shapes reach every case: most print, many of those meet a cycle or the depth cut.
  EXPECT_GT(printed, 3000u);
  EXPECT_GT(withCuts, 1000u);
}

// Pairs of dictionaries a_k, b_k each holding both of the level below. With the lowest pair
// holding the top, every level is met below 2^k different paths, yet its text is the same below all
// of them; with the lowest pair holding every dictionary above, the texts do differ from path to
// path, the counts kept reach their bound and the count goes on path by path, still exact.
TEST(CollectionDescriptionLength, IsExactOnPairsOfLevelsWithCycles) {
  for (const bool toEveryDictionary : {false, true}) {
    for (const int depth : {6, 11}) {
      Graph graph;
      const auto top = graph.add();
      std::vector<Ref<NSMutableDictionary>> level{top};
      for (int k = 0; k < depth; ++k) {
        std::vector<Ref<NSMutableDictionary>> below{graph.add(), graph.add()};
        for (const auto& node : level) {
          Graph::link(node, "a", below[0]);
          Graph::link(node, "b", below[1]);
        }
        level = below;
      }
      for (const auto& node : level) {
        Graph::link(node, "top", top);
        if (!toEveryDictionary) continue;
        for (std::size_t i = 1; i + 2 < graph.nodes.size(); ++i) {
          Graph::link(node, "up" + std::to_string(i), graph.nodes[i]);
        }
      }
      expectCountedExactly(top, std::size_t{1} << 30,
                           toEveryDictionary ? "pairs, to every level" : "pairs, to the top");
    }
  }
}

}  // namespace
