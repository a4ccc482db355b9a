#include "Vestiquarion_macOS/text/sql.hpp"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/foundation/string.hpp"
#include "platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

std::string quotedWellFormed(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() + 2 + text.size() / 32);
  literal += '\'';
  const char* position = text.data();
  const char* const end = position + text.size();
  while (position != end) {
    const auto* apostrophe = static_cast<const char*>(std::memchr(position, '\'', static_cast<std::size_t>(end - position)));
    if (apostrophe == nullptr) {
      literal.append(position, end);
      break;
    }
    literal.append(position, apostrophe + 1);
    literal += '\'';
    position = apostrophe + 1;
  }
  literal += '\'';
  return literal;
}

// The two characters that "%02x" writes for each byte value.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
  return pairs;
}();

void appendDecimal(std::string& out, auto value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string quoted(std::string_view text) {
  if (platform::utf8::isWellFormed(text)) return quotedWellFormed(text);
  return quotedWellFormed(platform::utf8::repaired(text));
}

std::string quoted(const char* text) { return text ? quoted(std::string_view(text)) : "NULL"; }

std::string quoted(const platform::Ref<platform::NSDate>& date) {
  if (!date) return "NULL";
  const double milliseconds = date->timeIntervalSince1970() * 1000.0;
  std::string literal;
  if (milliseconds > -1.0 && milliseconds < 0x1p64) {
    appendDecimal(literal, static_cast<unsigned long long>(milliseconds));
  } else if (milliseconds >= -0x1p63 && milliseconds <= -1.0) {
    appendDecimal(literal, static_cast<long long>(milliseconds));
  } else {
    literal = "NULL";
  }
  return literal;
}

std::string quoted(const platform::Ref<platform::NSData>& data) {
  if (!data || data->length() == 0) return "NULL";
  const auto bytes = data->span();
  std::string literal(2 * bytes.size() + 3, '\'');
  literal[0] = 'x';
  char* out = literal.data() + 2;
  for (unsigned char byte : bytes) {
    std::memcpy(out, kHexPairs[byte].data(), 2);
    out += 2;
  }
  return literal;
}

std::string quoted(const platform::Ref<platform::NSNumber>& number) {
  if (!number) return "NULL";
  if (number->kind() == platform::NSNumber::Kind::floating && !std::isfinite(number->doubleValue())) return "NULL";
  return number->description();
}

std::string NIB(const platform::id& value) { return value ? describe(value) : std::string(); }

}  // namespace Vestiquarion_macOS
