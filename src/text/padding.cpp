#include "Vestiquarion_macOS/text/padding.hpp"

#include <algorithm>
#include <charconv>

#include "platform/foundation/format.hpp"

namespace Vestiquarion_macOS {

std::string paddingWith(std::int64_t n, std::int64_t width) {
  const std::int64_t bounded = std::clamp(width, -kPaddingWidthLimit, kPaddingWidthLimit);
  // "%0" + width + "d", with the 64-bit length modifier so that no digit of n is lost. The format is
  // put together on the stack: clock text pads two fields per call and must stay cheap.
  char format[16] = {'%', '0'};
  char* end = std::to_chars(format + 2, format + sizeof format, bounded).ptr;
  end = std::copy_n("lld", 3, end);
  const platform::FormatArgument argument[] = {static_cast<long long>(n)};
  return platform::formatPrintf(std::string_view(format, static_cast<std::size_t>(end - format)), argument)
      .value_or(std::string());
}

}  // namespace Vestiquarion_macOS
