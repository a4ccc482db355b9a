#pragma once

#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS::platform::internal {

// What the reading options ask of a tree, and the containers that follow from them, for both tree
// builders (the tape's and the stepwise one), so that the two cannot build different trees.
struct TreeOptions {
  explicit TreeOptions(NSJSONReadingOptions options) noexcept
      : mutableContainers((options & NSJSONReadingMutableContainers) != 0),
        fragmentsAllowed((options & NSJSONReadingFragmentsAllowed) != 0) {}

  // Objects become NSMutableDictionary rather than NSDictionary (arrays stay NSArray either way).
  bool mutableContainers;
  // A scalar may stand at the top level; otherwise such a text is refused.
  bool fragmentsAllowed;

  // Whether a tree whose root is a container (or else a scalar) may be built at all.
  [[nodiscard]] bool allowTopLevel(bool isContainer) const noexcept { return isContainer || fragmentsAllowed; }

  // The array of a JSON array that closed with these items.
  [[nodiscard]] static id closedArray(std::vector<id> items) { return make<NSArray>(std::move(items)); }

  // The dictionary of a JSON object that closed with these entries, mutable when the options ask.
  [[nodiscard]] id closedObject(std::vector<NSDictionary::Entry> entries) const {
    if (mutableContainers) return make<NSMutableDictionary>(std::move(entries));
    return make<NSDictionary>(std::move(entries));
  }
};

}  // namespace Vestiquarion_macOS::platform::internal
