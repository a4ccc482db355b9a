#include "appearance/hex_channels.hpp"

#include <limits>

namespace Vestiquarion_macOS::internal {

namespace {

constexpr int kNotADigit = -1;

constexpr int digitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return kNotADigit;
}

platform::CGFloat channel(std::int64_t value, int shift) noexcept {
  return static_cast<platform::CGFloat>((static_cast<std::uint64_t>(value) >> shift) & 0xFF) / 255.0;
}

}  // namespace

std::optional<std::int64_t> hexInteger(std::string_view text) noexcept {
  if (text.empty()) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;

  // The magnitude may reach 2^63 only when it is to be negated.
  const std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (char c : text) {
    const int digit = digitValue(c);
    if (digit == kNotADigit) return std::nullopt;
    const auto value = static_cast<std::uint64_t>(digit);
    if (magnitude > (limit - value) / 16) return std::nullopt;
    magnitude = magnitude * 16 + value;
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
