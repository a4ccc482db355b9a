#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace Vestiquarion_macOS::platform::internal {

// Room that writeDecimal may touch past `out`: the 20 digits of the largest value, and whole
// eight-byte stores beyond the last digit.
inline constexpr std::size_t kDecimalRoom = 24;

namespace decimal_detail {

// The eight digits of value (below 10^8, leading zeros kept) as one little-endian word, first
// digit in the lowest byte, each byte the digit's value (0-9): four and two digits are split off
// in parallel lanes, with multiplications that stand in for exact division on these ranges.
[[nodiscard]] constexpr std::uint64_t eightDigitValues(std::uint64_t value) noexcept {
  const std::uint64_t halves = value / 10000 | (value % 10000) << 32;
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007FULL;  // x / 100, x < 10^4
  const std::uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;  // x / 10, x < 100
  return tens | (pairs - 10 * tens) << 8;
}

inline char* storeWord(char* out, std::uint64_t word) noexcept {
  std::memcpy(out, &word, sizeof word);
  return out + sizeof word;
}

// The number of digits of value, above 0 and below 10^8. Counted by comparisons that do not
// wait on one another, so that the end of the digits is known long before the digits are.
[[nodiscard]] constexpr unsigned lengthUpToEight(std::uint64_t value) noexcept {
  return 1u + (value >= 10) + (value >= 100) + (value >= 1000) + (value >= 10000) + (value >= 100000) +
         (value >= 1000000) + (value >= 10000000);
}

// value, below 10^8, without leading zeros ("0" for zero). A single digit, common in front of the
// last eight, is written as it is.
inline char* writeUpToEight(std::uint64_t value, char* out) noexcept {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  const unsigned length = lengthUpToEight(value);
  storeWord(out, (eightDigitValues(value) + 0x3030303030303030ULL) >> (8 * (8 - length)));
  return out + length;
}

}  // namespace decimal_detail

// Writes value in decimal at out (no sign, no leading zeros, "0" for zero) and returns the end of
// the digits. Up to kDecimalRoom bytes from out may be written; those past the end are scratch.
// The same digits as std::to_chars, which is slower at this (it waits on one division per pair).
// Example: char buffer[kDecimalRoom]; assert(std::string_view(buffer, writeDecimal(907, buffer)) == "907");
inline char* writeDecimal(std::uint64_t value, char* out) noexcept {
  using namespace decimal_detail;
  if constexpr (std::endian::native != std::endian::little) {
    return std::to_chars(out, out + kDecimalRoom, value).ptr;
  } else {
    constexpr std::uint64_t kTenToTheEight = 100'000'000;
    if (value < kTenToTheEight) return writeUpToEight(value, out);
    const std::uint64_t low = value % kTenToTheEight;
    const std::uint64_t high = value / kTenToTheEight;
    if (high >= kTenToTheEight) {
      out = writeUpToEight(high / kTenToTheEight, out);
      out = storeWord(out, eightDigitValues(high % kTenToTheEight) + 0x3030303030303030ULL);
    } else {
      out = writeUpToEight(high, out);
    }
    return storeWord(out, eightDigitValues(low) + 0x3030303030303030ULL);
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
