#include "Vestiquarion_macOS/text/padding.hpp"

#include <algorithm>

#include "platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

std::string paddingWith(std::int64_t n, std::int64_t width) {
  const std::int64_t bounded = std::clamp(width, -kPaddingWidthLimit, kPaddingWidthLimit);
  // "%0" + width + "d", with the 64-bit length modifier so that no digit of n is lost.
  auto format = platform::NSString::stringWithFormat("%%0%lldlld", static_cast<long long>(bounded));
  auto text = platform::NSString::stringWithFormat(format->view(), static_cast<long long>(n));
  return text ? text->str() : std::string();
}

}  // namespace Vestiquarion_macOS
