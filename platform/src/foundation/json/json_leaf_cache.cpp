/*
 * Makes the strings and integers of a document, keeping recent ones in fixed tables so that
 * repeats share an object. A hash masked to the table size picks the one slot a value may use, and
 * a miss overwrites it. The storage belongs to the caller and has to outlive the cache, which
 * fills it on construction and empties it on destruction.
 */
#include "foundation/json/json_leaf_cache.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Vestiquarion_macOS::platform::internal {

namespace {

constexpr std::size_t kFewestSlots = 16;
constexpr std::size_t kMostSlots = 4096;
// About one slot per this many bytes of document.
constexpr std::size_t kBytesPerSlot = 32;

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

// The mask keeps only low bits, and multiplying alone would leave those at zero for all multiples
// of 4096; the shift folds higher bits into them.
std::uint64_t mixed(std::uint64_t value) noexcept {
  value *= kMultiplier;
  return value ^ (value >> 29);
}

std::uint64_t hashOf(long long value) noexcept { return mixed(static_cast<std::uint64_t>(value)); }

}  // namespace

LeafCache::Slots::Slots() = default;
LeafCache::Slots::~Slots() = default;

std::size_t LeafCache::Slots::bytes() const noexcept {
  return strings.capacity() * sizeof(strings[0]) + placesMet.capacity() * sizeof(placesMet[0]) +
         integers.capacity() * sizeof(integers[0]);
}

void LeafCache::Slots::free() noexcept {
  decltype(strings)().swap(strings);
  decltype(placesMet)().swap(placesMet);
  decltype(integers)().swap(integers);
}

LeafCache::LeafCache(std::size_t documentSize, ObjectChunks& chunks, Slots& slots)
    : chunks_(chunks),
      mask_(std::bit_ceil(std::clamp(documentSize / kBytesPerSlot, kFewestSlots, kMostSlots)) - 1),
      slots_(slots) {
  // Slots left by a cache that was never made (an allocation here failed) hold nothing either.
  slots.strings.resize(mask_ + 1);
  // Given empty slots, this zeroes every mark, as placesCall_ needs when it starts again from 0.
  slots.placesMet.resize(mask_ + 1);
  slots.integers.resize(mask_ + 1);
  strings_ = slots.strings.data();
  placesMet_ = slots.placesMet.data();
  integers_ = slots.integers.data();
}

LeafCache::~LeafCache() {
  slots_.strings.clear();
  slots_.placesMet.clear();
  slots_.integers.clear();
}

Ref<NSString> LeafCache::newString(std::string_view wellFormedText, std::size_t textHash) {
  if (Ref<NSString> placed = chunks_.makeWithRoom<NSString>(wellFormedText.size() + 1, wellFormedText, textHash)) {
    return placed;
  }
  return NSString::stringWithUTF8String(wellFormedText);
}

void LeafCache::replace(ReferenceBatch<NSString>& slot, std::string_view wellFormedText, std::size_t textHash) {
  slot = ReferenceBatch<NSString>(newString(wellFormedText, textHash), ReferenceBatch<NSString>::Unshared{});
}

bool LeafCache::haveDistinctPlaces(std::span<ReferenceBatch<NSString>* const> keyHints) noexcept {
  // Numbering the calls spares clearing the marks each time. When the counter wraps to 0, old
  // marks could match new numbers, so they are wiped and counting resumes at 1, since 0 means
  // never met.
  if (++placesCall_ == 0) {
    std::fill(placesMet_, placesMet_ + mask_ + 1, 0);
    placesCall_ = 1;
  }
  for (ReferenceBatch<NSString>* const place : keyHints) {
    if (place == nullptr) return false;
    std::uint32_t& met = placesMet_[static_cast<std::size_t>(place - strings_)];
    if (met == placesCall_) return false;
    met = placesCall_;
  }
  return true;
}

Ref<NSNumber> LeafCache::integer(long long value) {
  if (!integerSampler_.shouldLook()) return chunks_.make<NSNumber>(value);
  IntegerSlot& slot = integers_[hashOf(value) & mask_];
  // The null check matters for 0, which an unused slot's default value would otherwise match.
  const bool found = slot.number.get() != nullptr && slot.value == value;
  if (!found) {
    slot = {ReferenceBatch<NSNumber>(chunks_.make<NSNumber>(value), ReferenceBatch<NSNumber>::Unshared{}), value};
  }
  integerSampler_.looked(found);
  return slot.number.handOut();
}

}  // namespace Vestiquarion_macOS::platform::internal
