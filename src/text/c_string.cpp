/*
 * Copies a NUL-terminated string into repaired UTF-8, with nullopt for a null pointer but not for
 * empty text.
 */
#include "Vestiquarion_macOS/text/c_string.hpp"

#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

std::optional<std::string> toString(const char* bytes) {
  if (bytes == nullptr) return std::nullopt;
  return platform::utf8::repaired(std::string_view(bytes));
}

}  // namespace Vestiquarion_macOS
