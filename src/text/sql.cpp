#include "Vestiquarion_macOS/text/sql.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "text/hex_pairs.hpp"
#include "text/text_literal.hpp"

namespace Vestiquarion_macOS {

namespace {

void appendDecimal(std::string& out, auto value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string quoted(std::string_view text) { return internal::textLiteral(text); }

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
    std::memcpy(out, internal::kHexPairs[byte].data(), 2);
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
