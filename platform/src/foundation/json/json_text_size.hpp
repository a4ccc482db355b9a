#pragma once

#include <cstddef>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform::internal {

// What leastJSONTextSize found: the count, and the writer's reason for refusing the tree when the
// count met one (empty otherwise).
struct LeastTextSize {
  std::size_t size = 0;
  std::string_view problem;
};

// The fewest bytes the compact JSON text of the tree can take, at most `bound + 1` (the count stops
// there). It is counted on the tree as it is shared: a container reached again (one that another
// reference also holds) is counted once and its size reused, so the count costs the distinct
// containers, however many paths lead to them. Texts count without escapes, numbers as one digit,
// and what JSON cannot hold as nothing, so the text the writer makes is never shorter. A container
// that contains itself and nesting deeper than NSJSONSerialization::kMaximumNestingDepth give the
// writer's reason instead.
// Example: assert(leastJSONTextSize(NSArray::arrayWithObjects({box(10)}).get(), 100).size == 3);
[[nodiscard]] LeastTextSize leastJSONTextSize(const NSObject* root, std::size_t bound);

}  // namespace Vestiquarion_macOS::platform::internal
