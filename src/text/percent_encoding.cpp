#include "Vestiquarion_macOS/text/percent_encoding.hpp"

#include <array>
#include <cstddef>

#include "platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

// Whether each byte of well-formed UTF-8 stands as it is. Both sets treat all non-ASCII code points
// alike, so judging the bytes of a code point is judging the code point.
using AllowedBytes = std::array<bool, 256>;

constexpr AllowedBytes allowedExcept(std::string_view escaped, bool nonASCII) {
  AllowedBytes allowed{};
  for (std::size_t byte = 0; byte < 256; ++byte) allowed[byte] = byte < 0x80 || nonASCII;
  for (char c : escaped) allowed[static_cast<unsigned char>(c)] = false;
  return allowed;
}

constexpr AllowedBytes allowedOnly(std::string_view characters) {
  AllowedBytes allowed{};
  for (char c : characters) allowed[static_cast<unsigned char>(c)] = true;
  return allowed;
}

constexpr AllowedBytes kURLAllowed = allowedExcept("!*'();:@&=+$,/?%#[]", true);
constexpr AllowedBytes kOAuthAllowed =
    allowedOnly("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-._~");

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string percentEncoded(std::string_view wellFormed, const AllowedBytes& allowed) {
  // Sizing the result first keeps the writing loop free of capacity checks.
  std::size_t size = wellFormed.size();
  for (char c : wellFormed) size += allowed[static_cast<unsigned char>(c)] ? 0 : 2;
  std::string encoded(size, '\0');
  char* out = encoded.data();
  for (char c : wellFormed) {
    const auto byte = static_cast<unsigned char>(c);
    if (allowed[byte]) {
      *out++ = c;
    } else {
      out[0] = '%';
      out[1] = kHexDigits[byte >> 4];
      out[2] = kHexDigits[byte & 0x0F];
      out += 3;
    }
  }
  return encoded;
}

std::string percentEncodedText(std::string_view text, const AllowedBytes& allowed) {
  if (platform::utf8::isWellFormed(text)) return percentEncoded(text, allowed);
  return percentEncoded(platform::utf8::repaired(text), allowed);
}

}  // namespace

std::string urlEscaped(std::string_view text) { return percentEncodedText(text, kURLAllowed); }

std::string encodedForOAuth(std::string_view text) { return percentEncodedText(text, kOAuthAllowed); }

}  // namespace Vestiquarion_macOS
