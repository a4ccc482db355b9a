// What the JSON code does when memory runs out: allocations above a limit fail, in this program
// only and only while a test asks for it, so that an output too large to make shows without
// exhausting the machine.
#include "Vestiquarion_macOS/json/json_value.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/sanitizers.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

thread_local std::size_t largestAllowed = 0;

class LargeAllocationsFail {
 public:
  explicit LargeAllocationsFail(std::size_t limit) { largestAllowed = limit; }
  LargeAllocationsFail(const LargeAllocationsFail&) = delete;
  LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;
  ~LargeAllocationsFail() { largestAllowed = 0; }
};

}  // namespace

// Sanitizers bring their own operator new, which this one must not replace.
#if !defined(VESTIQUARION_TEST_SANITIZER_ALLOCATOR)
void* operator new(std::size_t size) {
  if (largestAllowed != 0 && size > largestAllowed) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSJSONSerialization;

// 2^k paths to one leaf: a tree of a few objects whose text is gigabytes.
id sharedTree(int depth) {
  id node = vq::platform::NSString::stringWithUTF8String("0123456789");
  for (int k = 0; k < depth; ++k) node = NSArray::arrayWithObjects({node, node});
  return node;
}

TEST(JSONWritingOutOfMemory, IsARefusalWithNothingPartial) {
  if (vq::test::kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator cannot be made to fail here";
  const id tree = sharedTree(24);
  const LargeAllocationsFail limit(std::size_t{16} << 20);
  for (const vq::platform::NSJSONWritingOptions options : {0ULL, vq::platform::NSJSONWritingPrettyPrinted}) {
    SCOPED_TRACE(options);
    vq::platform::Ref<vq::platform::NSError> error;
    EXPECT_FALSE(NSJSONSerialization::dataWithJSONObject(tree, options, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 3852);
  }
  const Vestiquarion_macOS::JSON json(tree);
  EXPECT_FALSE(json.jsonData());
  EXPECT_FALSE(json.prettyPrinted());
}

}  // namespace
