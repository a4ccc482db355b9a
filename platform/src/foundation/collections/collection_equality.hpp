#pragma once

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Collections deeper than this compare by identity below it.
inline constexpr int kDeepestComparison = 1024;

// One step of comparing two collections by content (NSArray and NSDictionary equality), which ends
// on every input and takes polynomial time:
//   - a pair of collections that is already being compared further out counts as equal, so that
//     containers holding themselves compare equal when no finite path through them differs;
//   - a pair found equal stays equal for the rest of the comparison, unless a pair that was being
//     compared when it was found turns out unequal; a pair found unequal stays unequal (a pair
//     that differs while others are assumed equal differs anyway), so shared sub-trees are
//     compared once, not once per path;
//   - below kDeepestComparison nested levels collections compare by identity, which bounds the
//     stack; so does running out of memory for the bookkeeping.
// The steps of one comparison on a thread share their state, key look-ups inside it included.
//
//   NestedComparison step(this, other);
//   if (step.decided()) return *step.decided();
//   return step.finish(compareContents());
class NestedComparison {
 public:
  NestedComparison(const NSObject* a, const NSObject* b) noexcept;
  ~NestedComparison();
  NestedComparison(const NestedComparison&) = delete;
  NestedComparison& operator=(const NestedComparison&) = delete;

  // The result, when it is known without comparing the contents.
  [[nodiscard]] std::optional<bool> decided() const noexcept { return decided_; }
  // Records the result of comparing the contents, and gives it back.
  [[nodiscard]] bool finish(bool equal) noexcept;

 private:
  using Pair = std::pair<const NSObject*, const NSObject*>;
  struct PairHash {
    std::size_t operator()(const Pair& pair) const noexcept;
  };
  // One per thread, kept small on the stack: a step holds only a pointer to it.
  struct State {
    int depth = 0;
    // Pairs being compared or found equal, in the order they were taken in.
    std::unordered_set<Pair, PairHash> assumedEqual;
    std::vector<Pair> assumedInOrder;
    std::unordered_set<Pair, PairHash> unequal;
  };
  // The thread's state; without it (memory is short, or the thread is ending) the comparison's own,
  // which its outermost step makes and frees; null when even that cannot be made.
  [[nodiscard]] static State* threadState() noexcept;
  [[nodiscard]] static State*& comparisonState() noexcept;

  State* state_;
  Pair pair_;
  std::optional<bool> decided_;
  // Where this pair stands in assumedInOrder, when it was taken in.
  std::optional<std::size_t> assumedAt_;
};

}  // namespace Vestiquarion_macOS::platform::internal
