#include "platform/foundation/utf8.hpp"

#include <simdjson.h>

namespace platform::utf8 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

// For a lead byte: the sequence length and the range its second byte must fall in (which rules
// out overlong forms, surrogates and code points above U+10FFFF); length 0 for a byte that can
// never start a sequence.
struct Lead {
  int length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

Lead leadOf(unsigned char byte) noexcept {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

bool isWellFormed(std::string_view bytes) noexcept { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

std::string repaired(std::string_view bytes) {
  if (isWellFormed(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      text += static_cast<char>(byte);
      ++i;
      continue;
    }
    Lead lead = leadOf(byte);
    // The longest valid prefix of a sequence is one maximal subpart: it becomes one U+FFFD.
    std::size_t valid = 1;
    if (lead.length != 0 && i + 1 < bytes.size()) {
      auto second = static_cast<unsigned char>(bytes[i + 1]);
      if (second >= lead.secondLow && second <= lead.secondHigh) {
        valid = 2;
        while (valid < static_cast<std::size_t>(lead.length) && i + valid < bytes.size() &&
               isContinuation(static_cast<unsigned char>(bytes[i + valid]))) {
          ++valid;
        }
      }
    }
    if (lead.length != 0 && valid == static_cast<std::size_t>(lead.length)) {
      text.append(bytes.substr(i, valid));
    } else {
      text += kReplacement;
    }
    i += valid;
  }
  return text;
}

std::size_t utf16Length(std::string_view wellFormed) noexcept {
  std::size_t units = 0;
  for (char c : wellFormed) {
    auto byte = static_cast<unsigned char>(c);
    if (!isContinuation(byte)) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace platform::utf8
