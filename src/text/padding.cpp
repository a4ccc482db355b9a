#include "Vestiquarion_macOS/text/padding.hpp"

#include <charconv>

namespace Vestiquarion_macOS {

std::string paddingWith(std::int64_t n, std::int64_t width) {
  // The sign, then the digits of the magnitude, as printf's %d writes them.
  const unsigned long long magnitude =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  char digits[24];
  char* const end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const std::size_t used = static_cast<std::size_t>(end - digits) + (n < 0 ? 1 : 0);
  const bool honoured = width >= -kPaddingWidthLimit && width <= kPaddingWidthLimit;
  const std::size_t wanted = honoured ? static_cast<std::size_t>(width < 0 ? -width : width) : 0;
  const std::size_t padding = wanted > used ? wanted - used : 0;

  std::string text;
  text.reserve(used + padding);
  if (n < 0) text += '-';
  // Zeros go between the sign and the digits; a negative width (the minus flag, which overrides
  // the zero flag) puts blanks after the number instead.
  if (width > 0) text.append(padding, '0');
  text.append(digits, end);
  if (width < 0) text.append(padding, ' ');
  return text;
}

}  // namespace Vestiquarion_macOS
