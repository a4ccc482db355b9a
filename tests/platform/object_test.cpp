/*
 * Checks that counted references keep an object alive exactly as long as someone holds it. A small
 * class counts its own destructions, so a test can tell a release that came too early, twice or
 * not at all. The tests go from single references to copies made on several threads, then to whole
 * trees, very deep ones and ones that share children, destroyed on one thread or on many. Where
 * threads are used, results are read only after all of them have been joined.
 */
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;
using vq::platform::Ref;

// Adds one to the test's counter when it dies. The counter must outlive the object, and it is a
// plain int, so the tests read it only when no other thread can be destroying a probe.
class Probe : public vq::platform::NSObject {
 public:
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}

 protected:
  // Protected, so a probe cannot live on the stack or be deleted directly; its last reference ends
  // it.
  ~Probe() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

// Covers copying, widening to id, moving and clearing. The inner block drops the remaining
// references before the final count.
TEST(Ref, OwnsItsObject) {
  int destroyed = 0;
  {
    Ref<Probe> first = vq::platform::make<Probe>(&destroyed);
    Ref<Probe> second = first;
    id widened = second;
    EXPECT_EQ(widened, first);
    Ref<Probe> moved = std::move(second);
    // A move hands the reference over and leaves the source empty, so the count does not change.
    EXPECT_FALSE(second);
    first = nullptr;
    // The widened and the moved references still hold the probe.
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(vq::platform::ref_cast<Probe>(widened), moved);
    EXPECT_FALSE(vq::platform::ref_cast<vq::platform::NSString>(widened));
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(Ref, SharedAcrossThreads) {
  int destroyed = 0;
  {
    Ref<Probe> shared = vq::platform::make<Probe>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      // The capture by value gives each thread a reference of its own. Eight threads make and drop
      // 10000 copies each, so a count that was not atomic would likely lose updates and end the
      // probe too early or never.
      threads.emplace_back([shared] {
        for (int i = 0; i < 10000; ++i) {
          Ref<Probe> copy = shared;
          (void)copy;
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(NSObject, ReleasesDeepTreesWithoutDeepRecursion) {
  // Each array holds the previous one: a recursive release would overflow the stack long before.
  id chain = vq::platform::NSNull::null();
  // The assignment drops the old reference, so each new array is the only holder of the previous
  // one and a single release sets off the whole chain.
  for (int depth = 0; depth < 1'000'000; ++depth) chain = vq::platform::NSArray::arrayWithObjects({chain});
  chain = nullptr;
  // The check is getting here: a stack overflow would have ended the process.
  SUCCEED();
}

// A tree whose containers share children dies leaving each shared object exactly the references
// held outside it, and the ones it alone held dead: one object shared by thousands of containers,
// or thousands of objects each shared by a few.
TEST(NSObject, SharedChildrenOfADyingTreeEndWithTheReferencesHeldOutside) {
  using vq::platform::NSArray;
  using vq::platform::NSDictionary;
  // With 40000 containers, one object is shared by all of them, while 20000 objects are each
  // reached by only a few.
  for (const int sharedObjects : {1, 300, 20'000}) {
    SCOPED_TRACE(sharedObjects);
    int destroyed = 0;
    std::vector<id> keptOutside;
    std::vector<id> onlyInTree;
    for (int i = 0; i < sharedObjects; ++i) {
      keptOutside.push_back(vq::platform::make<Probe>(&destroyed));
      onlyInTree.push_back(vq::platform::make<Probe>(&destroyed));
    }
    std::vector<id> containers;
    for (int c = 0; c < 40'000; ++c) {
      const auto i = static_cast<std::size_t>(c % sharedObjects);
      // Picks a second object, usually another one: with 300 objects, container 100 takes 100 and
      // 703 % 300 = 103. With a single object both indexes are 0, so one array holds it twice.
      const auto j = static_cast<std::size_t>((c * 7 + 3) % sharedObjects);
      const id key = vq::platform::NSString::stringWithUTF8String("k" + std::to_string(c % 50));
      if (c % 2 == 0) {
        // Kept objects appear as keys as well as values, so both sides of an entry must be
        // released.
        containers.push_back(
            NSDictionary::dictionaryWithEntries({{key, keptOutside[i]}, {keptOutside[j], onlyInTree[i]}}));
      } else {
        containers.push_back(NSArray::arrayWithObjects({keptOutside[i], onlyInTree[j], onlyInTree[i]}));
      }
    }
    // The tree's containers are now the only holders of these, so none may die yet.
    onlyInTree.clear();
    id tree = NSArray::arrayWithArray(std::move(containers));
    EXPECT_EQ(destroyed, 0);
    tree = nullptr;
    EXPECT_EQ(destroyed, sharedObjects);
    // The vector holds the single reference left; a release too few or too many would show here.
    for (const id& object : keptOutside) ASSERT_TRUE(object->isUniquelyReferenced());
    keptOutside.clear();
    EXPECT_EQ(destroyed, 2 * sharedObjects);
  }
}

TEST(NSObjectConcurrency, TreesSharingChildrenDieOnManyThreadsAtOnce) {
  using vq::platform::NSArray;
  std::vector<id> shared;
  for (int i = 0; i < 500; ++i)
    shared.push_back(vq::platform::NSString::stringWithUTF8String("shared " + std::to_string(i)));
  std::vector<id> trees;
  for (int t = 0; t < 8; ++t) {
    std::vector<id> rows;
    for (int r = 0; r < 2000; ++r) {
      // In the first tree both items are the same object. Every tree refers to each shared text
      // eight times, so the eight trees release the same 500 counts together.
      rows.push_back(NSArray::arrayWithObjects(
          {shared[static_cast<std::size_t>((r + t) % 500)], shared[static_cast<std::size_t>(r % 500)]}));
    }
    trees.push_back(NSArray::arrayWithArray(std::move(rows)));
  }
  std::vector<std::thread> threads;
  for (id& tree : trees) {
    // Each thread also holds references of its own to the shared objects, and drops them while
    // the other trees go.
    threads.emplace_back([tree = std::move(tree), own = shared]() mutable {
      tree = nullptr;
      own.clear();
    });
  }
  for (auto& thread : threads) thread.join();
  // All trees and the threads' own copies are gone, so just the reference in this vector may
  // remain.
  for (const id& object : shared) ASSERT_TRUE(object->isUniquelyReferenced());
}

TEST(NSObject, DefaultDescriptionNamesTheClass) {
  auto object = vq::platform::make<vq::platform::NSObject>();
  // The address differs from run to run, so only the start of the text is compared.
  EXPECT_EQ(object->description().rfind("<NSObject: 0x", 0), 0u);
  EXPECT_TRUE(object->isEqual(object.get()));
  // Without an override, equality means being the same object.
  EXPECT_FALSE(object->isEqual(vq::platform::make<vq::platform::NSObject>().get()));
}

}  // namespace
