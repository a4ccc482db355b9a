#include "Vestiquarion_macOS/text/percent_encoding.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

// What each byte of well-formed UTF-8 becomes: itself (size 1) or its escape (size 3). Both sets
// treat all non-ASCII code points alike, so judging the bytes of a code point is judging the code
// point.
struct Replacement {
  std::array<char, 4> text;  // four bytes, so that each is written with one fixed-size copy
  std::uint32_t size;
};
using ReplacementTable = std::array<Replacement, 256>;

constexpr ReplacementTable replacementTable(std::string_view kept, bool keepOthers, bool keepNonASCII) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  ReplacementTable table{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const bool listed = kept.find(static_cast<char>(byte)) != std::string_view::npos;
    const bool keep = byte < 0x80 ? listed != keepOthers : keepNonASCII;
    if (keep) {
      table[byte] = {{static_cast<char>(byte), 0, 0, 0}, 1};
    } else {
      table[byte] = {{'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F], 0}, 3};
    }
  }
  return table;
}

// Every character but the 19 listed.
constexpr ReplacementTable kURLTable = replacementTable("!*'();:@&=+$,/?%#[]", true, true);
// Only the 66 listed.
constexpr ReplacementTable kOAuthTable =
    replacementTable("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-._~", false, false);

std::string percentEncoded(std::string_view wellFormed, const ReplacementTable& table) {
  std::size_t size = 0;
  for (char c : wellFormed) size += table[static_cast<unsigned char>(c)].size;
  // Every byte's four are written and the pointer moves on by its size, with no branch on the
  // kind of byte; the last write needs three bytes to spare.
  std::string encoded(size + 3, '\0');
  char* out = encoded.data();
  for (char c : wellFormed) {
    const Replacement& replacement = table[static_cast<unsigned char>(c)];
    std::memcpy(out, replacement.text.data(), 4);
    out += replacement.size;
  }
  encoded.resize(size);
  return encoded;
}

std::string percentEncodedText(std::string_view text, const ReplacementTable& table) {
  return platform::utf8::withWellFormed(text,
                                        [&](std::string_view wellFormed) { return percentEncoded(wellFormed, table); });
}

}  // namespace

std::string urlEscaped(std::string_view text) { return percentEncodedText(text, kURLTable); }

std::string encodedForOAuth(std::string_view text) { return percentEncodedText(text, kOAuthTable); }

}  // namespace Vestiquarion_macOS
