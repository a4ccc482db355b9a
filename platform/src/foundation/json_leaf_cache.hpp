#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace platform::internal {

// Leaves that repeat within one document (keys above all, short strings and integers) are made
// once and shared, which is safe because they are immutable. The cache is direct-mapped and sized
// by the document: a miss just takes over the slot, so it never grows and never searches.
class LeafCache {
 public:
  explicit LeafCache(std::size_t documentSize);

  [[nodiscard]] Ref<NSString> string(std::string_view text);
  [[nodiscard]] Ref<NSNumber> integer(long long value);

 private:
  // Longer strings are made each time; hashing them would cost more than sharing saves.
  static constexpr std::size_t kLongestShared = 64;

  std::size_t mask_;
  std::vector<Ref<NSString>> strings_;
  std::vector<Ref<NSNumber>> integers_;
};

}  // namespace platform::internal
