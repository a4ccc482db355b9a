#pragma once

#include <simdjson.h>

#include <cstddef>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"
#include "foundation/json/json_leaf_cache.hpp"

namespace Vestiquarion_macOS::platform::internal {

struct TapeTree {
  // Nil when the tree would nest deeper than NSJSONSerialization::kMaximumNestingDepth or the
  // options refuse a top-level scalar (the stepwise reader then says why).
  id tree;
  // The end of the last string read from the parser's string buffer, or null: the buffer holds
  // the strings in the order of the text, so this is how far the parse wrote into it.
  const char* stringsEnd = nullptr;
};

// What building a tree takes beside the tree (a frame per open container, the cache of shared
// leaves), kept by a reader from one document to the next so that a small document allocates
// nothing but its tree. Empty between documents but for its capacity; one thread at a time.
class TapeScratch {
 public:
  TapeScratch();
  TapeScratch(const TapeScratch&) = delete;
  TapeScratch& operator=(const TapeScratch&) = delete;
  ~TapeScratch();

  // The bytes it holds.
  [[nodiscard]] std::size_t bytes() const noexcept;
  // Frees what it holds.
  void free() noexcept;

 private:
  friend class TapeTreeBuilder;
  struct Frame;
  std::vector<Frame> frames_;
  LeafCache::Slots leaves_;
};

// The tree of a document that simdjson's DOM parser has read into its tape, built in the scratch.
// `textSize` sizes the cache of shared leaves.
[[nodiscard]] TapeTree treeFromTape(simdjson::dom::element root, std::size_t textSize, NSJSONReadingOptions options,
                                    TapeScratch& scratch);

}  // namespace Vestiquarion_macOS::platform::internal
