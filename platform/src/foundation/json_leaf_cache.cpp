/*
 * Hands out the string and integer leaves of one document, reusing an equal leaf while it still
 * holds its slot. A hash masked to the table size picks the single slot to compare, and a mismatch
 * replaces what was there.
 */
#include "foundation/json_leaf_cache.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform::internal {

namespace {

constexpr std::size_t kFewestSlots = 16;
constexpr std::size_t kMostSlots = 4096;
// About one slot per this many bytes of document.
constexpr std::size_t kBytesPerSlot = 32;

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

// The mask keeps only low bits, and a product's low bits depend only on the value's low bits.
// Without the shift, all multiples of 4096 would share slot 0.
std::uint64_t mixed(std::uint64_t value) noexcept {
  value *= kMultiplier;
  return value ^ (value >> 29);
}

std::uint64_t hashOf(std::string_view text) noexcept { return NSString::hashOfText(text); }

std::uint64_t hashOf(long long value) noexcept { return mixed(static_cast<std::uint64_t>(value)); }

}  // namespace

// The power-of-two size lets a mask replace the modulo: 10000 bytes give 312, rounded up to 512
// slots, mask 511. mask_ must be declared before the vectors, whose sizes read it.
LeafCache::LeafCache(std::size_t documentSize, ObjectChunks& chunks)
    : chunks_(chunks),
      mask_(std::bit_ceil(std::clamp(documentSize / kBytesPerSlot, kFewestSlots, kMostSlots)) - 1),
      strings_(mask_ + 1),
      integers_(mask_ + 1) {}

// When the chunks return null, the text is copied into a string made on its own.
Ref<NSString> LeafCache::newString(std::string_view wellFormedText) {
  if (Ref<NSString> placed = chunks_.makeWithRoom<NSString>(wellFormedText.size() + 1, wellFormedText)) return placed;
  return make<NSString>(std::string(wellFormedText), NSString::Adopt{});
}

Ref<NSString> LeafCache::string(std::string_view wellFormedText) {
  if (wellFormedText.size() > kLongestShared) return newString(wellFormedText);
  Ref<NSString>& slot = strings_[hashOf(wellFormedText) & mask_];
  if (!slot || slot->view() != wellFormedText) slot = newString(wellFormedText);
  return slot;
}

Ref<NSNumber> LeafCache::integer(long long value) {
  Ref<NSNumber>& slot = integers_[hashOf(value) & mask_];
  if (!slot || slot->longLongValue() != value) slot = chunks_.make<NSNumber>(value);
  return slot;
}

}  // namespace platform::internal
