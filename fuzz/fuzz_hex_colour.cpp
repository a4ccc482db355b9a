// Hexadecimal colour text against an independent reading with strtoll: the same texts give a
// colour, by direct call and by selector, and every channel is the byte the reference value holds.
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/appearance/hex_colour.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/message.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSColor;
using vq::platform::Ref;

// strtoll reads base 16 with more latitude than the colour text allows: it skips leading white
// space, takes a "0x" prefix and stops at the first character that is no digit. Those are ruled
// out here, and overflow is what strtoll reports as ERANGE.
std::optional<long long> reference(std::string_view input) {
  if (input.empty() || input.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(input);
  if (std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  const std::size_t afterSign = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (text.compare(afterSign, 2, "0x") == 0 || text.compare(afterSign, 2, "0X") == 0) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 16);
  if (errno == ERANGE || end == text.c_str() || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

double channel(long long value, int shift) {
  return static_cast<double>((static_cast<unsigned long long>(value) >> shift) & 0xFF) / 255.0;
}

void check(const Ref<NSColor>& color, std::optional<long long> value, const int shifts[4], double alpha) {
  if (!value) {
    if (color) std::abort();
    return;
  }
  if (!color || color->redComponent() != channel(*value, shifts[0]) ||
      color->greenComponent() != channel(*value, shifts[1]) || color->blueComponent() != channel(*value, shifts[2])) {
    std::abort();
  }
  if (color->alphaComponent() != (shifts[3] < 0 ? alpha : channel(*value, shifts[3]))) std::abort();
}

Ref<NSColor> bySelector(std::string_view selector, std::string_view input) {
  vq::platform::id allocated = vq::platform::msgSend<vq::platform::id>(NSColor::classObject(), "alloc");
  return vq::platform::msgSend<Ref<NSColor>>(allocated, selector, vq::platform::NSString::stringWithUTF8String(input));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<long long> value = reference(input);
  constexpr int kRgb[4] = {16, 8, 0, -1};
  constexpr int kRgba[4] = {24, 16, 8, 0};
  check(Vestiquarion_macOS::initWithRgb(input), value, kRgb, 1.0);
  check(Vestiquarion_macOS::initWithRgb(input, 0.375), value, kRgb, 0.375);
  check(Vestiquarion_macOS::initWithRgba(input), value, kRgba, 0);
  check(bySelector("initWithRgb:", input), value, kRgb, 1.0);
  check(bySelector("initWithRgba:", input), value, kRgba, 0);
  return 0;
}
