#pragma once

// The two characters that "%02x" writes for each byte value, shared by the blob and cast literals.

#include <array>
#include <cstddef>

namespace Vestiquarion_macOS::internal {

inline constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
  return pairs;
}();

}  // namespace Vestiquarion_macOS::internal
