#include "foundation/json/json_number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <locale>
#include <sstream>
#include <string>

namespace Vestiquarion_macOS::platform::internal {

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of a number whose value is not zero
// ("0.005" gives -3, "12e5" gives 6), saturated far beyond the range of a double.
long long leadingPowerOfTen(std::string_view text) noexcept {
  constexpr long long kSaturated = 1'000'000;
  std::size_t i = text.starts_with('-') ? 1 : 0;
  long long power = 0;
  bool found = false;
  long long integerDigits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (!found && text[i] != '0') {
      found = true;
      power = -1;
    }
    if (found) ++power;
    ++integerDigits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (long long place = -1; i < text.size() && isDigit(text[i]); ++i, --place) {
      if (!found && text[i] != '0') {
        found = true;
        power = place;
      }
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    long long exponent = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      if (exponent < kSaturated) exponent = 10 * exponent + (text[i] - '0');
    }
    power += negative ? -exponent : exponent;
  }
  return power;
}

}  // namespace

bool isNumberText(std::string_view text) noexcept {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

std::optional<double> nearestDouble(std::string_view numberText) {
  // Read through the classic locale's num_get, which rounds as strtod does in the C locale: the one
  // locale-independent reader of any length of digits that every standard library has
  // (std::from_chars for double is missing from libc++ before 20). This path is taken only for
  // numbers the JSON parser's own fast reading refused.
  std::istringstream in{std::string(numberText)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (!in.fail()) return value;
  // Out of range either way: below the smallest subnormal the reader gives a zero of the text's
  // sign, above the largest double there is no value.
  if (leadingPowerOfTen(numberText) >= 0) return std::nullopt;
  return value;
}

char* writeDouble(char* out, double value) noexcept {
  char* const end = writeShortestDouble(out, value);
  // A fraction always shows a point or an exponent. A whole number is written with digits only (and
  // a sign), which the reader takes for an integer, unless the exponent form is shorter ("1e+21").
  // Doubles from 2^52 on are all whole; below, a round trip through an integer tells (std::trunc
  // is a call into the maths library where the target has no rounding instruction).
  const bool whole = std::fabs(value) >= 0x1p52 || static_cast<double>(static_cast<std::int64_t>(value)) == value;
  if (!whole || std::memchr(out, 'e', static_cast<std::size_t>(end - out)) != nullptr) return end;
  end[0] = '.';
  end[1] = '0';
  return end + 2;
}

}  // namespace Vestiquarion_macOS::platform::internal
