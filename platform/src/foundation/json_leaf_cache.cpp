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

std::uint64_t mixed(std::uint64_t value) noexcept {
  value *= kMultiplier;
  return value ^ (value >> 29);
}

std::uint64_t hashOf(std::string_view text) noexcept { return NSString::hashOfText(text); }

std::uint64_t hashOf(long long value) noexcept { return mixed(static_cast<std::uint64_t>(value)); }

}  // namespace

LeafCache::LeafCache(std::size_t documentSize)
    : mask_(std::bit_ceil(std::clamp(documentSize / kBytesPerSlot, kFewestSlots, kMostSlots)) - 1),
      strings_(mask_ + 1),
      integers_(mask_ + 1) {}

Ref<NSString> LeafCache::string(std::string_view text) {
  if (text.size() > kLongestShared) return make<NSString>(text);
  Ref<NSString>& slot = strings_[hashOf(text) & mask_];
  if (!slot || slot->view() != text) slot = make<NSString>(text);
  return slot;
}

Ref<NSNumber> LeafCache::integer(long long value) {
  Ref<NSNumber>& slot = integers_[hashOf(value) & mask_];
  if (!slot || slot->longLongValue() != value) slot = make<NSNumber>(value);
  return slot;
}

}  // namespace platform::internal
