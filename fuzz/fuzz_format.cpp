// The platform's printf-style formatter: any format text either formats or is refused, never
// crashes; formatting is repeatable and never passes INT_MAX characters; and a format that starts
// with a conversion as wide as INT_MAX after one character is refused whatever follows, before
// anything is written (it would otherwise take gigabytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation/format.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::FormatArgument;

// One argument per "%", of the kind its conversion letter takes, so that most formats get past the
// kind check and are formatted.
std::vector<FormatArgument> argumentsFor(std::string_view format) {
  std::vector<FormatArgument> arguments;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0123456789.hlqjztL").find(format[j]) != std::string_view::npos) ++j;
    const char type = j < format.size() ? format[j] : 'd';
    switch (type) {
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        arguments.emplace_back(arguments.size() % 2 == 0 ? -1234.5678 : 1e300);
        break;
      case 's': arguments.emplace_back("text"); break;
      case 'p': arguments.emplace_back(static_cast<const void*>(format.data())); break;
      case 'u': case 'o': case 'x': case 'X': arguments.emplace_back(18446744073709551615ULL); break;
      default: arguments.emplace_back(-9223372036854775807LL); break;
    }
    i = j;
  }
  return arguments;
}

// The sum of the numbers written in the format: a bound on what its widths and precisions ask for.
unsigned long long numbersIn(std::string_view format) {
  unsigned long long sum = 0;
  unsigned long long value = 0;
  for (char c : format) {
    if (c >= '0' && c <= '9') {
      value = value > 100000000 ? value : value * 10 + static_cast<unsigned>(c - '0');
    } else {
      sum += value;
      value = 0;
    }
  }
  return sum + value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  const std::vector<FormatArgument> arguments = argumentsFor(format);
  // Real widths of gigabytes are honoured, as in C; keep the fuzzer's own formats small.
  if (numbersIn(format) <= 100000) {
    const std::optional<std::string> text = vq::platform::formatPrintf(format, arguments);
    if (text && text->size() > 2147483647u) std::abort();
    if (vq::platform::formatPrintf(format, arguments) != text) std::abort();
    if (format.find('%') == std::string_view::npos && text != std::string(format)) std::abort();
  }
  std::string tooWide = "x%2147483647d";
  tooWide += format;
  std::vector<FormatArgument> moreArguments{FormatArgument(1)};
  moreArguments.insert(moreArguments.end(), arguments.begin(), arguments.end());
  if (vq::platform::formatPrintf(tooWide, moreArguments)) std::abort();
  return 0;
}
