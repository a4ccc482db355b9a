#include "Vestiquarion_macOS/text/padding.hpp"

#include <algorithm>
#include <charconv>

#include "platform/foundation/format.hpp"

namespace Vestiquarion_macOS {

namespace {

// Zero padding to a small width, which clock text asks for twice per call, is written directly:
// the sign, then zeros up to the width, then the digits, just as the format below writes it (the
// tests hold both against C's printf).
constexpr std::int64_t kDirectWidth = 32;

std::string zeroPadded(std::int64_t n, std::size_t width) {
  const unsigned long long magnitude =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const std::size_t used = static_cast<std::size_t>(end - digits) + (n < 0 ? 1 : 0);
  std::string text;
  text.reserve(std::max(width, used));
  if (n < 0) text += '-';
  if (width > used) text.append(width - used, '0');
  text.append(digits, end);
  return text;
}

}  // namespace

std::string paddingWith(std::int64_t n, std::int64_t width) {
  if (width >= 0 && width <= kDirectWidth) return zeroPadded(n, static_cast<std::size_t>(width));
  const std::int64_t bounded = std::clamp(width, -kPaddingWidthLimit, kPaddingWidthLimit);
  // "%0" + width + "d", with the 64-bit length modifier so that no digit of n is lost.
  char format[16] = {'%', '0'};
  char* end = std::to_chars(format + 2, format + sizeof format, bounded).ptr;
  end = std::copy_n("lld", 3, end);
  const platform::FormatArgument argument[] = {static_cast<long long>(n)};
  return platform::formatPrintf(std::string_view(format, static_cast<std::size_t>(end - format)), argument)
      .value_or(std::string());
}

}  // namespace Vestiquarion_macOS
