// Values whose containers share sub-trees: node_k holds node_(k-1) twice, so 31 objects stand for
// 2^30 paths. Every operation that walks such a value must cost the distinct containers, not the
// paths. Each test counts the bytes the operation allocates (a counting operator new in this
// program), which an exponential walk would take by gigabytes; under sanitizers, which bring
// their own operator new, the operations still have to finish.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/Vestiquarion_macOS.hpp"
#include "support/sanitizers.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

thread_local std::size_t allocatedBytes = 0;

}  // namespace

#if !defined(VESTIQUARION_TEST_SANITIZER_ALLOCATOR)
void* operator new(std::size_t size) {
  allocatedBytes += size;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Inlined where a constructor may throw after `new`, these free() what g++ saw come from operator
// new, which it takes for a mismatch: this operator new's memory does come from malloc().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
#endif

namespace {

using vq::platform::box;
using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSDictionary;
using vq::platform::NSError;
using vq::platform::NSJSONSerialization;
using vq::platform::NSMutableDictionary;
using vq::platform::NSString;
using vq::platform::Ref;

constexpr int kDepth = 30;
// Far below what 2^30 paths would take, far above what 31 objects need.
constexpr std::size_t kMostBytes = std::size_t{16} << 20;

id sharedTree(int depth, id leaf = box("leaf")) {
  id node = std::move(leaf);
  for (int k = 0; k < depth; ++k) node = NSArray::arrayWithObjects({node, node});
  return node;
}

// Runs the call and checks what it allocated.
template <class Call>
void expectFewBytes(const Call& call) {
  [[maybe_unused]] const std::size_t before = allocatedBytes;
  call();
#if !defined(VESTIQUARION_TEST_SANITIZER_ALLOCATOR)
  EXPECT_LT(allocatedBytes - before, kMostBytes);
#endif
}

// A dictionary of 200 entries, "k0" to "k199", all holding the value.
Ref<NSDictionary> entriesSharing(const id& value) {
  std::map<std::string, id> entries;
  for (int i = 0; i < 200; ++i) entries.emplace("k" + std::to_string(i), value);
  return vq::platform::ref_cast<NSDictionary>(box(entries));
}

std::string reasonOf(const Ref<NSError>& error) {
  if (!error) return "(no error)";
  return vq::platform::ref_cast<NSString>(
             error->userInfo()->objectForKey(box(vq::platform::NSDebugDescriptionErrorKey)))
      ->str();
}

TEST(SharedSubTrees, TheWriterRefusesATextPastItsBoundEarly) {
  const id tree = sharedTree(kDepth);
  for (const vq::platform::NSJSONWritingOptions options : {0ULL, vq::platform::NSJSONWritingPrettyPrinted}) {
    SCOPED_TRACE(options);
    Ref<NSError> error;
    expectFewBytes([&] { EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(tree, options, &error)); });
    EXPECT_EQ(error->code(), 3852);
    EXPECT_NE(reasonOf(error).find("longer than 4294967296 bytes"), std::string::npos) << reasonOf(error);
  }
  // Shared parts that begin after megabytes of text are counted where they begin.
  const id late = NSArray::arrayWithObjects({box(std::string(3 << 20, 'x')), tree});
  Ref<NSError> lateError;
  expectFewBytes([&] { EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(late, 0, &lateError)); });
  EXPECT_NE(reasonOf(lateError).find("longer than"), std::string::npos) << reasonOf(lateError);
  // A cycle below the shared part is refused as one, before the shared part is written out on
  // each level of the cycle.
  auto loop = NSMutableDictionary::dictionary();
  loop->setObjectForKey(tree, box("shared"));
  loop->setObjectForKey(loop, box("self"));
  Ref<NSError> error;
  expectFewBytes([&] { EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(loop, 0, &error)); });
  EXPECT_NE(reasonOf(error).find("contains itself"), std::string::npos) << reasonOf(error);
  loop->removeAllObjects();
}

// The bound is the length of the text itself, whatever the count on the tree foresaw: escapes,
// numbers and pretty whitespace make a text longer than the count, a shared tree of fewer paths
// one of the length counted; texts of shared trees over a megabyte are counted first.
TEST(SharedSubTrees, TheWritersBoundIsTheTextsExactLength) {
  const struct {
    const char* name;
    id tree;
    vq::platform::NSJSONWritingOptions options;
  } cases[] = {
      {"escapes", NSArray::arrayWithObjects({box(std::string(100, '"'))}), 0},
      {"numbers", NSArray::arrayWithObjects({box(123456789), box(0.1), box(-1)}), 0},
      {"pretty", sharedTree(4), vq::platform::NSJSONWritingPrettyPrinted},
      {"shared, 2^17 paths", sharedTree(17, box("0123456789")), 0},
      {"shared with escapes", sharedTree(16, box("tab\there")), vq::platform::NSJSONWritingPrettyPrinted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto full = NSJSONSerialization::dataWithJSONObject(c.tree, c.options);
    ASSERT_TRUE(full);
    const std::size_t length = full->length();
    const auto exact = NSJSONSerialization::dataWithJSONObjectNoLongerThan(c.tree, c.options, length);
    ASSERT_TRUE(exact);
    EXPECT_TRUE(exact->isEqual(full.get()));
    Ref<NSError> error;
    EXPECT_FALSE(NSJSONSerialization::dataWithJSONObjectNoLongerThan(c.tree, c.options, length - 1, &error));
    EXPECT_NE(reasonOf(error).find("longer than " + std::to_string(length - 1) + " bytes"), std::string::npos)
        << reasonOf(error);
  }
}

// Random trees that share containers, with texts to escape and numbers of every kind, whose texts
// are long enough (over a megabyte) to be counted first: each is written at the bound of its own
// length and refused one byte below it.
TEST(SharedSubTrees, RandomSharedTreesAreWrittenUpToTheirExactLength) {
  std::mt19937 random(22);
  const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const char* const texts[] = {"plain", "tab\there", "quote \" and \\", "caf\u00e9", "", "\x01\x1f"};
  int checked = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<id> containers;
    const auto leaf = [&]() -> id {
      switch (below(6)) {
        case 0:
          return box(texts[below(std::size(texts))]);
        case 1:
          return box(static_cast<long long>(random()) - (1LL << 31));
        case 2:
          return box(static_cast<double>(random()) / 7.0);
        case 3:
          return box(below(2) == 0);
        case 4:
          return box(18446744073709551615ULL);
        default:
          return vq::platform::NSNull::null();
      }
    };
    for (std::size_t n = 0, count = 5 + below(40); n < count; ++n) {
      const std::size_t items = below(6);
      std::vector<id> children;
      for (std::size_t i = 0; i < items; ++i) {
        children.push_back(!containers.empty() && below(3) != 0
                               ? containers[containers.size() - 1 - below(std::min<std::size_t>(containers.size(), 4))]
                               : leaf());
      }
      if (below(2) == 0) {
        containers.push_back(vq::platform::make<NSArray>(std::move(children)));
      } else {
        std::vector<NSDictionary::Entry> entries;
        for (std::size_t i = 0; i < children.size(); ++i) {
          entries.emplace_back(box(std::string(texts[below(std::size(texts))]) + std::to_string(i)), children[i]);
        }
        containers.push_back(vq::platform::make<NSDictionary>(std::move(entries)));
      }
    }
    const vq::platform::NSJSONWritingOptions options = below(2) == 0 ? 0 : vq::platform::NSJSONWritingPrettyPrinted;
    // Levels holding the tree twice, up to a text of a megabyte or more.
    id tree = containers.back();
    const auto base = NSJSONSerialization::dataWithJSONObjectNoLongerThan(tree, options, 1 << 20);
    if (!base) continue;
    for (std::size_t length = base->length(); length <= (1 << 20); length *= 2) {
      tree = NSArray::arrayWithObjects({tree, leaf(), tree});
    }
    const auto full = NSJSONSerialization::dataWithJSONObjectNoLongerThan(tree, options, 16 << 20);
    if (!full) continue;
    ++checked;
    const auto exact = NSJSONSerialization::dataWithJSONObjectNoLongerThan(tree, options, full->length());
    ASSERT_TRUE(exact) << round;
    EXPECT_TRUE(exact->isEqual(full.get()));
    EXPECT_FALSE(NSJSONSerialization::dataWithJSONObjectNoLongerThan(tree, options, full->length() - 1)) << round;
  }
  EXPECT_GT(checked, 20);
}

TEST(SharedSubTrees, CompactJSONTextFallsBackWithoutWritingItOut) {
  const id tree = sharedTree(kDepth);
  std::string text;
  expectFewBytes([&] { text = vq::compactJSONText(vq::JSON(tree)); });
  EXPECT_EQ(text, tree->NSObject::description());
  std::ostringstream out;
  expectFewBytes([&] { out << vq::JSON(tree); });
  EXPECT_EQ(out.str(), text);
  // Within the bound the text is the JSON text, written out in full.
  const id smaller = sharedTree(20, box("x"));
  EXPECT_EQ(vq::compactJSONText(vq::JSON(smaller)).size(), 6 * (std::size_t{1} << 20) - 3);
}

TEST(SharedSubTrees, DescriptionsAreRefusedBeforeAnyIsPrinted) {
  const id tree = sharedTree(kDepth);
  std::string text;
  expectFewBytes([&] { text = tree->description(); });
  EXPECT_EQ(text, tree->NSObject::description());
  std::ostringstream out;
  expectFewBytes([&] { out << tree; });
  EXPECT_EQ(out.str(), text);
  expectFewBytes([&] { EXPECT_EQ(vq::describe(tree), text); });
}

// Counted on the shared tree, the description's length is exact: with 2^16 leaves of n
// characters it is a + 2^16 * n, and 64 MiB is the last length printed.
TEST(SharedSubTrees, TheDescriptionsBoundIsItsExactLength) {
  constexpr std::size_t kLongest = std::size_t{64} << 20;
  constexpr int kLevels = 16;
  constexpr std::size_t kLeaves = std::size_t{1} << kLevels;
  const std::size_t one = sharedTree(kLevels, box("x"))->description().size();
  const std::size_t fixed = one - kLeaves;
  const std::size_t longestLeaf = (kLongest - fixed) / kLeaves;
  const id fits = sharedTree(kLevels, box(std::string(longestLeaf, 'x')));
  EXPECT_EQ(fits->description().size(), fixed + kLeaves * longestLeaf);
  const id passes = sharedTree(kLevels, box(std::string(longestLeaf + 1, 'x')));
  EXPECT_EQ(passes->description(), passes->NSObject::description());
}

TEST(SharedSubTrees, QueryTextsOfManyEntriesSharingOneValue) {
  const auto dictionary = entriesSharing(sharedTree(kDepth));
  std::string text;
  expectFewBytes([&] { text = vq::qs(dictionary); });
  EXPECT_EQ(text.rfind("k0=<NSArray: 0x", 0), 0u) << text.substr(0, 100);
  expectFewBytes([&] { EXPECT_EQ(vq::qsSorted(dictionary).size(), text.size()); });
}

// Levels of dictionaries each holding the level below twice, the lowest holding the top (or every
// level above it): every path meets a cycle, so no collection's text is the same everywhere, and
// yet the description costs the distinct collections and the distinct paths above them.
TEST(SharedSubTrees, DescriptionsOnCyclesAreRefusedBeforeAnyIsPrinted) {
  for (const bool toEveryLevel : {false, true}) {
    std::vector<Ref<NSMutableDictionary>> levels;
    for (std::size_t k = 0; k <= std::size_t{kDepth}; ++k) levels.push_back(NSMutableDictionary::dictionary());
    for (std::size_t k = 1; k <= std::size_t{kDepth}; ++k) {
      levels[k]->setObjectForKey(levels[k - 1], box("a"));
      levels[k]->setObjectForKey(levels[k - 1], box("b"));
      if (toEveryLevel || k == std::size_t{kDepth})
        levels[0]->setObjectForKey(levels[k], box("up" + std::to_string(k)));
    }
    const id top = levels.back();
    std::string text;
    expectFewBytes([&] { text = top->description(); });
    EXPECT_EQ(text, top->NSObject::description());
    const auto dictionary = entriesSharing(top);
    expectFewBytes([&] { text = vq::qs(dictionary); });
    EXPECT_EQ(text.rfind("k0=<NSMutableDictionary: 0x", 0), 0u) << text.substr(0, 100);
    for (auto& level : levels) level->removeAllObjects();
  }
}

// Levels of dictionaries each holding the level below twice, the lowest holding every level above
// it: each conversion meets 30 containers around it, on 2^30 paths.
TEST(SharedSubTrees, JSONObjectOrNullWithCyclesToEveryLevelAbove) {
  std::vector<Ref<NSMutableDictionary>> levels;
  for (std::size_t k = 0; k <= std::size_t{kDepth}; ++k) levels.push_back(NSMutableDictionary::dictionary());
  for (std::size_t k = 1; k <= std::size_t{kDepth}; ++k) {
    levels[k]->setObjectForKey(levels[k - 1], box("a"));
    levels[k]->setObjectForKey(levels[k - 1], box("b"));
    levels[0]->setObjectForKey(levels[k], box("up" + std::to_string(k)));
  }
  id converted;
  expectFewBytes([&] { converted = vq::JSONObjectOrNull(id(levels.back())); });
  auto node = vq::platform::ref_cast<NSDictionary>(converted);
  for (int k = kDepth; k > 0; --k) {
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->objectForTextKey("a")->isEqual(node->objectForTextKey("b").get()));
    node = vq::platform::ref_cast<NSDictionary>(node->objectForTextKey("a"));
  }
  // Every level above the lowest is around it: all of them are cut.
  ASSERT_TRUE(node);
  EXPECT_EQ(node->count(), static_cast<std::size_t>(kDepth));
  for (const auto& [key, value] : node->entries()) EXPECT_EQ(value, vq::platform::NSNull::null());
  for (auto& level : levels) level->removeAllObjects();
}

}  // namespace
