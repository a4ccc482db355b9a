#include "Vestiquarion_macOS/text/class_name.hpp"

#include <string_view>

#include "Vestiquarion_macOS/platform/runtime/class.hpp"
#include "Vestiquarion_macOS/platform/foundation/type_name.hpp"

namespace Vestiquarion_macOS {

namespace {

// What follows the last full stop that separates qualifiers: one outside template arguments,
// parameter lists and the braces of a lambda's name.
std::string lastPiece(std::string_view printed) {
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    switch (printed[i]) {
      case '<':
      case '(':
      case '[':
      case '{':
        ++depth;
        break;
      case '>':
      case ')':
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      case '.':
        if (depth == 0) start = i + 1;
        break;
      default:
        break;
    }
  }
  return std::string(printed.substr(start));
}

}  // namespace

std::string klassName(platform::Class cls) { return lastPiece(platform::class_getName(cls)); }

std::string klassName(const std::type_info& type) { return lastPiece(platform::printedTypeName(type)); }

}  // namespace Vestiquarion_macOS
