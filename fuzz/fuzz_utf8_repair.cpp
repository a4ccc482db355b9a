// UTF-8 repair: always well-formed output, well-formed input unchanged, repair idempotent, and the
// SQL text literal built on it always a single well-formed literal (or, for a text holding a NUL,
// the cast of its repaired bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/text/sql.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace vq = Vestiquarion_macOS;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string output = vq::platform::utf8::repaired(input);
  if (!vq::platform::utf8::isWellFormed(output)) std::abort();
  if (vq::platform::utf8::isWellFormed(input) && output != input) std::abort();
  if (vq::platform::utf8::repaired(output) != output) std::abort();

  const std::string literal = Vestiquarion_macOS::quoted(input);
  if (output.find('\0') != std::string::npos) {
    // A text holding a NUL is its repaired bytes in hexadecimal, cast to text.
    constexpr std::string_view kOpening = "CAST(x'";
    constexpr std::string_view kClosing = "' AS TEXT)";
    if (!literal.starts_with(kOpening) || !literal.ends_with(kClosing)) std::abort();
    const std::string_view hex(literal.data() + kOpening.size(), literal.size() - kOpening.size() - kClosing.size());
    if (hex.size() != 2 * output.size()) std::abort();
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < output.size(); ++i) {
      const auto byte = static_cast<unsigned char>(output[i]);
      if (hex[2 * i] != kDigits[byte >> 4] || hex[2 * i + 1] != kDigits[byte & 0x0F]) std::abort();
    }
    return 0;
  }
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') std::abort();
  // Inside the apostrophes every apostrophe comes in a pair.
  std::string_view body(literal.data() + 1, literal.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\'') continue;
    if (i + 1 == body.size() || body[i + 1] != '\'') std::abort();
    ++i;
  }
  return 0;
}
