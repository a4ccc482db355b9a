/*
 * Builds, empties and frees the hash table that dictionary look-ups probe: one block sized at
 * creation that never grows, so a larger dictionary needs a new index filled from its entries.
 */
#include "foundation/collections/dictionary_index.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace Vestiquarion_macOS::platform::internal {

namespace {

// A cache line.
constexpr std::align_val_t kAlignment{64};

}  // namespace

std::size_t DictionaryIndex::slotCountFor(std::size_t entryCount) noexcept {
  // At least half the slots stay free, which ends every probe: 9 entries give 18, rounded up to
  // 32; 0 entries still give 2.
  return std::bit_ceil(std::max<std::size_t>(2 * entryCount, 2));
}

DictionaryIndex* DictionaryIndex::make(std::size_t entryCount) noexcept {
  if (entryCount > kMostEntries) return nullptr;
  const std::size_t slotCount = slotCountFor(entryCount);
  void* memory = ::operator new(sizeof(DictionaryIndex) + slotCount * sizeof(Slot), kAlignment, std::nothrow);
  if (memory == nullptr) return nullptr;
  auto* index = new (memory) DictionaryIndex(slotCount);
  index->clear();
  return index;
}

void DictionaryIndex::destroy(DictionaryIndex* index) noexcept {
  // Slots only borrow their objects, so nothing is released; the alignment must match the one used
  // to allocate.
  if (index != nullptr) ::operator delete(index, kAlignment);
}

void DictionaryIndex::clear() noexcept { std::memset(slots(), 0, (mask_ + 1) * sizeof(Slot)); }

void DictionaryIndex::refill(std::span<const Entry> entries) noexcept {
  clear();
  // The keys are distinct, so each takes the first free slot of its run without comparing.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const KeySummary key = KeySummary::of(*entries[i].first);
    // The loop has no bound of its own: the entries must fit the table.
    std::size_t slot = key.hash & mask_;
    while (slots()[slot].tag != 0) slot = (slot + 1) & mask_;
    place(slot, key, i, entries[i]);
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
