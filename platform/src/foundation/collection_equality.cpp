#include "foundation/collection_equality.hpp"

#include <functional>
#include <new>

namespace platform::internal {

namespace {

// The state of the comparison that runs on this thread, if one does.
thread_local void* currentState = nullptr;

}  // namespace

std::size_t NestedComparison::PairHash::operator()(const Pair& pair) const noexcept {
  const auto first = reinterpret_cast<std::uintptr_t>(pair.first);
  const auto second = reinterpret_cast<std::uintptr_t>(pair.second);
  return std::hash<std::uintptr_t>{}(first * 0x9E3779B97F4A7C15ULL ^ second);
}

NestedComparison::NestedComparison(const NSObject* a, const NSObject* b) noexcept
    : pair_(std::less<>{}(a, b) ? Pair(a, b) : Pair(b, a)) {
  if (currentState == nullptr) {
    ownState_.emplace();
    currentState = &*ownState_;
  }
  state_ = static_cast<State*>(currentState);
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
    try {
      state_->assumedInOrder.reserve(state_->assumedInOrder.size() + 1);
      state_->assumedEqual.insert(pair_);
      assumedAt_ = state_->assumedInOrder.size();
      state_->assumedInOrder.push_back(pair_);
    } catch (const std::bad_alloc&) {
      state_->assumedEqual.erase(pair_);
      decided_ = a == b;
    }
  }
}

NestedComparison::~NestedComparison() {
  --state_->depth;
  if (ownState_) currentState = nullptr;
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

}  // namespace platform::internal
