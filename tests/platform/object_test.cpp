#include "Vestiquarion_macOS/platform/foundation/object.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;
using vq::platform::Ref;

class Probe : public vq::platform::NSObject {
 public:
  explicit Probe(int* destroyed) : destroyed_(destroyed) {}

 protected:
  ~Probe() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(Ref, OwnsItsObject) {
  int destroyed = 0;
  {
    Ref<Probe> first = vq::platform::make<Probe>(&destroyed);
    Ref<Probe> second = first;
    id widened = second;
    EXPECT_EQ(widened, first);
    Ref<Probe> moved = std::move(second);
    EXPECT_FALSE(second);
    first = nullptr;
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
  for (int depth = 0; depth < 1'000'000; ++depth) chain = vq::platform::NSArray::arrayWithObjects({chain});
  chain = nullptr;
  SUCCEED();
}

TEST(NSObject, DefaultDescriptionNamesTheClass) {
  auto object = vq::platform::make<vq::platform::NSObject>();
  EXPECT_EQ(object->description().rfind("<NSObject: 0x", 0), 0u);
  EXPECT_TRUE(object->isEqual(object.get()));
  EXPECT_FALSE(object->isEqual(vq::platform::make<vq::platform::NSObject>().get()));
}

}  // namespace
