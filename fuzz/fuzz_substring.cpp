// subscript and substring never crash, always give well-formed text cut from the (repaired) input,
// and find the same characters as a plain walk of ICU's character break iterator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/text/substring.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "support/icu_boundaries.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::subscript;
using Vestiquarion_macOS::substring;

std::int16_t number(const std::uint8_t* data) {
  std::int16_t value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

void expectSame(const std::optional<std::string>& result, const std::optional<std::string>& expected) {
  if (result != expected) std::abort();
  if (result && !vq::platform::utf8::isWellFormed(*result)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::int64_t a = number(data);
  const std::int64_t b = number(data + 2);
  const std::string_view input(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string text = vq::platform::utf8::repaired(input);
  const std::vector<std::size_t> boundaries = icuBoundaries(text);
  if (boundaries.empty()) std::abort();
  const auto count = static_cast<std::int64_t>(boundaries.size() - 1);

  // Characters [first, first + length) as the plain walk finds them, absent beyond the text.
  auto expected = [&](std::int64_t first, std::int64_t length) -> std::optional<std::string> {
    if (first < 0 || length < 0 || first > count || length > count - first) return std::nullopt;
    const std::size_t start = boundaries[static_cast<std::size_t>(first)];
    return text.substr(start, boundaries[static_cast<std::size_t>(first + length)] - start);
  };

  expectSame(substring(input, vq::platform::NSMakeRange(a, b)), expected(a, b));
  expectSame(subscript(input, a, b), a <= b ? expected(a, b - a + 1) : std::nullopt);
  // Every character alone, for texts short enough to walk once per character.
  if (count <= 64) {
    for (std::int64_t i = 0; i < count; ++i) expectSame(subscript(input, i, i), expected(i, 1));
  }
  expectSame(substring(input, vq::platform::NSMakeRange(0, count)), text);
  expectSame(substring(input, vq::platform::NSMakeRange(count, 0)), std::string());
  expectSame(substring(input, vq::platform::NSMakeRange(0, count + 1)), std::nullopt);
  expectSame(substring(input, vq::platform::NSMakeRange(std::numeric_limits<std::int64_t>::max(), a)), std::nullopt);
  return 0;
}
