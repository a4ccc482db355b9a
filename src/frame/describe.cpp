#include "Vestiquarion_macOS/frame/describe.hpp"

#include <cmath>

#include "platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::internal {

std::string describeText(std::string_view text) { return platform::utf8::repaired(text); }

std::string describeFloating(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string describeObject(const platform::NSObject* object) { return object ? object->description() : "nil"; }

}  // namespace Vestiquarion_macOS::internal
