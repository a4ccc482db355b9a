#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace Vestiquarion_macOS::platform::internal {

// Room that writeDecimal may touch past `out`: the 20 digits of the largest value, and whole
// eight-byte stores beyond the last digit.
inline constexpr std::size_t kDecimalRoom = 24;

namespace decimal_detail {

// The four characters of every value below 10^4 (leading zeros kept) as a little-endian word,
// first digit in the lowest byte. A table of 40 KB: looking up two groups costs fewer steps than
// working the digits out of the value, which is what a long run of numbers waits on.
inline constexpr std::array<std::uint32_t, 10000> kFourDigits = [] {
  std::array<std::uint32_t, 10000> groups{};
  for (std::uint32_t value = 0; value < 10000; ++value) {
    groups[value] =
        ('0' + value / 1000) | ('0' + value / 100 % 10) << 8 | ('0' + value / 10 % 10) << 16 | ('0' + value % 10) << 24;
  }
  return groups;
}();

// (value * kQuotientScale) >> 40 is value / 10^4 for every value below 10^8: for value = 10^4 q + r,
// value * kQuotientScale = q * 2^40 + (2224 q + kQuotientScale r), and the last term stays below 2^40.
inline constexpr std::uint64_t kQuotientScale = 109951163;
static_assert(kQuotientScale * 10000 == (std::uint64_t{1} << 40) + 2224);
static_assert(2224 * 9999 + kQuotientScale * 9999 < std::uint64_t{1} << 40);

// The eight characters of value (below 10^8, leading zeros kept) as a little-endian word, first
// digit in the lowest byte.
[[nodiscard]] inline std::uint64_t eightDigits(std::uint64_t value) noexcept {
  const std::uint64_t high = (value * kQuotientScale) >> 40;
  return kFourDigits[high] | std::uint64_t{kFourDigits[value - 10000 * high]} << 32;
}

inline char* storeWord(char* out, std::uint64_t word) noexcept {
  std::memcpy(out, &word, sizeof word);
  return out + sizeof word;
}

// The number of digits of value, below 10^8 (1 for zero): from its bit width, corrected by one
// comparison. (An even value has as many digits as the odd one above it.)
[[nodiscard]] inline unsigned lengthUpToEight(std::uint64_t value) noexcept {
  // (The guess reaches 8 for values of 27 bits, from 2^26 on.)
  static constexpr std::uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  value |= 1;
  const auto guess = static_cast<unsigned>(std::bit_width(value) * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
  return guess + (value >= kPowersOfTen[guess]);
}

// value, below 10^8, without leading zeros ("0" for zero): its eight characters shifted past the
// leading zeros, stored whole.
inline char* writeUpToEight(std::uint64_t value, char* out) noexcept {
  const unsigned length = lengthUpToEight(value);
  storeWord(out, eightDigits(value) >> (8 * (8 - length)));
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
      out = storeWord(out, eightDigits(high % kTenToTheEight));
    } else {
      out = writeUpToEight(high, out);
    }
    return storeWord(out, eightDigits(low));
  }
}

// Writes value, not 0 and below 10^width, as the `width` digits after a point (1 to 16, leading
// zeros kept) without the zeros at the end, and returns the end of the digits. Up to 8 bytes past
// the `width` digits may be written; those are scratch.
// Example: char buffer[24]; assert(std::string_view(buffer, writeFraction(4200, 5, buffer)) == "042");
inline char* writeFraction(std::uint64_t value, unsigned width, char* out) noexcept {
  using namespace decimal_detail;
  if constexpr (std::endian::native != std::endian::little) {
    for (char* digit = out + width; digit != out; value /= 10) *--digit = static_cast<char>('0' + value % 10);
    while (out[width - 1] == '0') --width;
    return out + width;
  } else {
    // The zeros at the end of eight digits are the zero bytes at the top of the word less '0's.
    constexpr std::uint64_t kEightZeros = 0x3030303030303030ULL;
    auto zerosAtTheEnd = [](std::uint64_t digits) {
      return static_cast<unsigned>(std::countl_zero(digits ^ kEightZeros)) / 8;
    };
    if (width <= 8) {
      const std::uint64_t digits = eightDigits(value);
      storeWord(out, digits >> (8 * (8 - width)));
      return out + width - zerosAtTheEnd(digits);
    }
    constexpr std::uint64_t kTenToTheEight = 100'000'000;
    const std::uint64_t high = eightDigits(value / kTenToTheEight);
    const std::uint64_t low = eightDigits(value % kTenToTheEight);
    storeWord(out, high >> (8 * (16 - width)));
    storeWord(out + width - 8, low);
    return out + width - (low != kEightZeros ? zerosAtTheEnd(low) : 8 + zerosAtTheEnd(high));
  }
}

}  // namespace Vestiquarion_macOS::platform::internal
