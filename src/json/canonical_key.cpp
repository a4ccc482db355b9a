/*
 * Hashes and compares text keys so that canonically equivalent spellings, such as a precomposed
 * accented letter and its decomposed form, count as one key.
 */
#include "Vestiquarion_macOS/json/canonical_key.hpp"

#include <functional>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

namespace Vestiquarion_macOS {

std::size_t CanonicalKeyHash::operator()(std::string_view key) const {
  if (platform::unicode::isASCII(key)) return std::hash<std::string_view>{}(key);
  // Equal strings and string views hash alike, so the Kelvin sign, whose canonical form is K,
  // lands with the ASCII key K.
  return std::hash<std::string>{}(platform::unicode::canonicalForm(key));
}

bool CanonicalKeyEqual::operator()(std::string_view a, std::string_view b) const {
  if (a == b) return true;
  // ASCII text is its own canonical form, so two different ASCII keys cannot be equivalent.
  if (platform::unicode::isASCII(a) && platform::unicode::isASCII(b)) return false;
  return platform::unicode::canonicalCompare(a, b) == 0;
}

}  // namespace Vestiquarion_macOS
