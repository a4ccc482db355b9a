#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Percent-encoding of text for web requests. Both encoders judge each code point by itself and write
// every code point they do not allow as its UTF-8 bytes, each as "%" and two uppercase hexadecimal
// digits. "%" is not special: an escape already in the text is encoded again. Ill-formed UTF-8 is
// read with U+FFFD in place of each bad sequence, so every text can be encoded and neither encoder
// ever falls back to "NULL".
//
// When memory runs out, these throw std::bad_alloc, as the standard library's functions that
// return text do; nothing else escapes them.

#include <string>
#include <string_view>

#include "Vestiquarion_macOS/frame/export.hpp"

namespace Vestiquarion_macOS {

// The text with the 18 reserved characters of RFC 3986 (section 2.2) and the percent sign escaped,
// that is exactly the 19 characters of "!*'();:@&=+$,/?%#[]"; everything else, blanks, controls and
// all non-ASCII characters included, stays as it is. The empty text gives the empty text.
// Example: assert(urlEscaped("a b&c/100%") == "a b%26c%2F100%25");
[[nodiscard]] VESTIQUARION_EXPORT std::string urlEscaped(std::string_view text);

// The strict form that OAuth 1.0 signatures need (RFC 5849, section 3.6): only the unreserved
// characters of RFC 3986 (section 2.3), the ASCII letters and digits and "-._~", stay as they are;
// everything else is escaped, a blank as "%20" (never "+"). The empty text gives the empty text.
// Example: assert(encodedForOAuth("a b+\u00E9~") == "a%20b%2B%C3%A9~");
[[nodiscard]] VESTIQUARION_EXPORT std::string encodedForOAuth(std::string_view text);

}  // namespace Vestiquarion_macOS
