#include "appearance/hex_channels.hpp"

#include <array>
#include <cstddef>
#include <limits>

namespace Vestiquarion_macOS::internal {

namespace {

constexpr std::uint8_t kNotADigit = 0xFF;

// The value of each byte as a hexadecimal digit, kNotADigit for the others: a load instead of three
// range tests per character.
constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotADigit);
  for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
  return values;
}();

// Fifteen digits never reach 2^63, so texts that short need no overflow check.
constexpr std::size_t kDigitsThatCannotOverflow = 15;

// Each channel byte divided by 255.0, the same doubles as dividing at run time: a load instead of a
// division for each channel.
constexpr std::array<platform::CGFloat, 256> kChannelValues = [] {
  std::array<platform::CGFloat, 256> values{};
  for (std::size_t byte = 0; byte < 256; ++byte) values[byte] = static_cast<platform::CGFloat>(byte) / 255.0;
  return values;
}();

platform::CGFloat channel(std::int64_t value, int shift) noexcept {
  return kChannelValues[(static_cast<std::uint64_t>(value) >> shift) & 0xFF];
}

}  // namespace

std::optional<std::int64_t> hexInteger(std::string_view text) noexcept {
  if (text.empty()) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  std::uint64_t magnitude = 0;
  if (text.size() <= kDigitsThatCannotOverflow) {
    // The ORed digit values carry kNotADigit's high bit when any character is not a digit.
    std::uint8_t seen = 0;
    for (const char c : text) {
      const std::uint8_t digit = kDigitValues[static_cast<unsigned char>(c)];
      seen |= digit;
      magnitude = magnitude * 16 + digit;
    }
    if (seen & 0x80) return std::nullopt;
  } else {
    // The magnitude may reach 2^63 only when it is to be negated.
    const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
    for (const char c : text) {
      const std::uint8_t digit = kDigitValues[static_cast<unsigned char>(c)];
      if (digit == kNotADigit || magnitude > (limit - digit) / 16) return std::nullopt;
      magnitude = magnitude * 16 + digit;
    }
  }
  // Two's complement: the conversion of the negated magnitude wraps, as C++20 defines it.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

std::optional<Components> rgbComponents(std::string_view text, platform::CGFloat alpha) noexcept {
  const std::optional<std::int64_t> value = hexInteger(text);
  if (!value) return std::nullopt;
  return Components{channel(*value, 16), channel(*value, 8), channel(*value, 0), alpha};
}

std::optional<Components> rgbaComponents(std::string_view text) noexcept {
  const std::optional<std::int64_t> value = hexInteger(text);
  if (!value) return std::nullopt;
  return Components{channel(*value, 24), channel(*value, 16), channel(*value, 8), channel(*value, 0)};
}

}  // namespace Vestiquarion_macOS::internal
