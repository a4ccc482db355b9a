#pragma once

#include <simdjson.h>

#include <cstddef>

#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS::platform::internal {

struct TapeTree {
  // Nil when the tree would nest deeper than NSJSONSerialization::kMaximumNestingDepth or the
  // options refuse a top-level scalar (the stepwise reader then says why).
  id tree;
  // The end of the last string read from the parser's string buffer, or null: the buffer holds
  // the strings in the order of the text, so this is how far the parse wrote into it.
  const char* stringsEnd = nullptr;
};

// The tree of a document that simdjson's DOM parser has read into its tape. `textSize` sizes the
// cache of shared leaves.
[[nodiscard]] TapeTree treeFromTape(simdjson::dom::element root, std::size_t textSize,
                                    NSJSONReadingOptions options);

}  // namespace Vestiquarion_macOS::platform::internal
