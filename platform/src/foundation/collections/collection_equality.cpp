#include "foundation/collections/collection_equality.hpp"

#include <functional>
#include <new>

#include "foundation/objects/thread_object.hpp"

namespace Vestiquarion_macOS::platform::internal {

NestedComparison::State*& NestedComparison::comparisonState() noexcept {
  thread_local State* state = nullptr;
  return state;
}

NestedComparison::State* NestedComparison::threadState() noexcept {
  if (State* state = ThreadObject<State>::get()) return state;
  State*& own = comparisonState();
  if (own == nullptr) own = new (std::nothrow) State();
  return own;
}

std::size_t NestedComparison::PairHash::operator()(const Pair& pair) const noexcept {
  const auto first = reinterpret_cast<std::uintptr_t>(pair.first);
  const auto second = reinterpret_cast<std::uintptr_t>(pair.second);
  return std::hash<std::uintptr_t>{}(first * 0x9E3779B97F4A7C15ULL ^ second);
}

NestedComparison::NestedComparison(const NSObject* a, const NSObject* b) noexcept
    : state_(threadState()), pair_(std::less<>{}(a, b) ? Pair(a, b) : Pair(b, a)) {
  if (state_ == nullptr) {
    decided_ = a == b;
    return;
  }
  ++state_->depth;
  if (state_->depth > kDeepestComparison) {
    decided_ = a == b;
    return;
  }
  // An object that only its parent holds is reached by one path, and so is a pair of them: only
  // pairs with a shared object (every cycle passes one) can come round again.
  if (a->isUniquelyReferenced() && b->isUniquelyReferenced()) return;
  if (state_->unequal.contains(pair_)) {
    decided_ = false;
  } else if (state_->assumedEqual.contains(pair_)) {
    decided_ = true;
  } else {
    auto& inOrder = state_->assumedInOrder;
    try {
      inOrder.push_back(pair_);
      state_->assumedEqual.insert(pair_);
      assumedAt_ = inOrder.size() - 1;
    } catch (const std::bad_alloc&) {
      if (!inOrder.empty() && inOrder.back() == pair_) inOrder.pop_back();
      decided_ = a == b;
    }
  }
}

NestedComparison::~NestedComparison() {
  if (state_ == nullptr || --state_->depth > 0) return;
  if (state_ == comparisonState()) {
    delete state_;
    comparisonState() = nullptr;
    return;
  }
  // The comparison is over: its records go, and a large table's memory with them.
  constexpr std::size_t kKeptBuckets = 1024;
  if (state_->assumedEqual.bucket_count() > kKeptBuckets || state_->unequal.bucket_count() > kKeptBuckets) {
    std::unordered_set<Pair, PairHash>().swap(state_->assumedEqual);
    std::unordered_set<Pair, PairHash>().swap(state_->unequal);
    std::vector<Pair>().swap(state_->assumedInOrder);
  } else {
    state_->assumedEqual.clear();
    state_->unequal.clear();
    state_->assumedInOrder.clear();
  }
}

bool NestedComparison::finish(bool equal) noexcept {
  if (equal || !assumedAt_) return equal;
  // What was found equal while this pair was assumed equal may rest on that assumption.
  auto& inOrder = state_->assumedInOrder;
  for (std::size_t i = *assumedAt_; i < inOrder.size(); ++i) state_->assumedEqual.erase(inOrder[i]);
  inOrder.resize(*assumedAt_);
  try {
    state_->unequal.insert(pair_);
  } catch (const std::bad_alloc&) {
    // Only a shortcut is lost.
  }
  return false;
}

}  // namespace Vestiquarion_macOS::platform::internal
