#pragma once

#include <simdjson.h>

#include <cstddef>

#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace platform::internal {

// The tree of a document that simdjson's DOM parser has read into its tape, or nil when the tree
// would nest deeper than NSJSONSerialization::kMaximumNestingDepth or the options refuse a
// top-level scalar (the stepwise reader then says why). `textSize` sizes the cache of shared leaves.
[[nodiscard]] id treeFromTape(simdjson::dom::element root, std::size_t textSize, NSJSONReadingOptions options);

}  // namespace platform::internal
