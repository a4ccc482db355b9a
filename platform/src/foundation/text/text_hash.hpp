#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Vestiquarion_macOS::platform::internal {

// What NSString::hashOfText gives, inline for the JSON reader, which hashes most of the short
// strings it reads.
inline std::size_t textHash(std::string_view text) noexcept {
  // Eight bytes at a time, each word folded in by a multiply and a shift: quick for the short
  // texts that keys mostly are. Tables mix the result further (see mixedHash). Never 0, which an
  // NSString keeps for a hash not worked out yet.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  auto fold = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
  };
  std::uint64_t hash = text.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    hash = fold(hash, word);
  }
  // The last few bytes by fixed-size loads (two that may overlap), which the processor forwards
  // from memory at once, unlike the bytes of a copy of variable length.
  const char* rest = text.data() + i;
  const std::size_t restSize = text.size() - i;
  std::uint64_t tail = 0;
  if (restSize >= 4) {
    std::uint32_t head;
    std::uint32_t end;
    std::memcpy(&head, rest, sizeof head);
    std::memcpy(&end, rest + restSize - 4, sizeof end);
    tail = std::uint64_t{head} << 32 | end;
  } else if (restSize != 0) {
    tail = std::uint64_t{static_cast<unsigned char>(rest[0])} << 16 |
           std::uint64_t{static_cast<unsigned char>(rest[restSize / 2])} << 8 |
           static_cast<unsigned char>(rest[restSize - 1]);
  }
  return static_cast<std::size_t>(fold(hash, tail)) | 1;
}

}  // namespace Vestiquarion_macOS::platform::internal
