#include "Vestiquarion_macOS/platform/foundation/format.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <new>

namespace Vestiquarion_macOS::platform {

namespace {

enum class Length { none, hh, h, l, ll, L };

struct Conversion {
  bool leftAlign = false;
  bool plusSign = false;
  bool spaceSign = false;
  bool alternate = false;
  bool zeroPad = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
  Length length = Length::none;
  char type = 0;
};

// Reads decimal digits at `position`; nothing when they spell a number beyond INT_MAX.
std::optional<std::size_t> readNumber(std::string_view format, std::size_t& position) {
  std::size_t value = 0;
  while (position < format.size() && format[position] >= '0' && format[position] <= '9') {
    value = value * 10 + static_cast<std::size_t>(format[position] - '0');
    if (value > INT_MAX) return std::nullopt;
    ++position;
  }
  return value;
}

// Parses the conversion after a "%"; nothing for one this formatter does not take.
// Inlined into the formatting loop, which is what clock text spends its time in.
[[gnu::always_inline]] inline std::optional<Conversion> readConversion(std::string_view format, std::size_t& position) {
  Conversion conversion;
  for (; position < format.size(); ++position) {
    char flag = format[position];
    if (flag == '-') conversion.leftAlign = true;
    else if (flag == '+') conversion.plusSign = true;
    else if (flag == ' ') conversion.spaceSign = true;
    else if (flag == '#') conversion.alternate = true;
    else if (flag == '0') conversion.zeroPad = true;
    else break;
  }
  auto width = readNumber(format, position);
  if (!width) return std::nullopt;
  conversion.width = *width;
  if (position < format.size() && format[position] == '.') {
    ++position;
    auto precision = readNumber(format, position);
    if (!precision) return std::nullopt;
    conversion.precision = *precision;
  }
  auto next = [&](char c) { return position < format.size() && format[position] == c; };
  if (next('h')) {
    ++position;
    conversion.length = next('h') ? (++position, Length::hh) : Length::h;
  } else if (next('l')) {
    ++position;
    conversion.length = next('l') ? (++position, Length::ll) : Length::l;
  } else if (next('q') || next('j') || next('z') || next('t')) {
    ++position;
    conversion.length = Length::ll;
  } else if (next('L')) {
    ++position;
    conversion.length = Length::L;
  }
  if (position == format.size()) return std::nullopt;
  conversion.type = format[position++];
  return conversion;
}

int bitsOf(Length length) noexcept {
  switch (length) {
    case Length::hh: return 8;
    case Length::h: return 16;
    case Length::none: return 32;
    default: return 64;
  }
}

// The fewest characters the conversion can write for the argument, known before anything is
// formatted: its width, and what the shortest value takes at its precision.
std::size_t leastLength(const Conversion& conversion, const FormatArgument& argument) noexcept {
  const std::size_t digits = conversion.precision.value_or(0);
  const bool finite = argument.kind() != FormatArgument::Kind::floating || std::isfinite(argument.floatingValue());
  std::size_t least = 0;
  switch (conversion.type) {
    // The digits asked for, at least one unless the precision is 0.
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': least = conversion.precision ? digits : 1; break;
    // "1." before the digits, "1" without them; "nan" and "inf" take no digits.
    case 'f': case 'F': least = !finite ? 3 : digits > 0 ? digits + 2 : 1; break;
    // "1." and "e+00" around the digits.
    case 'e': case 'E': least = !finite ? 3 : digits > 0 ? digits + 6 : 5; break;
    // "0x1." and "p+0" around the digits.
    case 'a': case 'A': least = !finite ? 3 : digits > 0 ? digits + 7 : 6; break;
    case 'g': case 'G': case 'c': least = 1; break;
    case 'p': least = 3; break;
    default: break;
  }
  return std::max(conversion.width, least);
}

// Pads `sign + prefix + body` to the conversion's width: blanks on the right when left-aligned,
// zeros after the sign and prefix when zero-padded, blanks on the left otherwise.
void appendPadded(std::string& out, const Conversion& conversion, std::string_view sign, std::string_view prefix,
                  std::string_view body, bool zeroPadAllowed) {
  const std::size_t size = sign.size() + prefix.size() + body.size();
  const std::size_t fill = conversion.width > size ? conversion.width - size : 0;
  if (conversion.leftAlign) {
    out += sign;
    out += prefix;
    out += body;
    out.append(fill, ' ');
  } else if (conversion.zeroPad && zeroPadAllowed) {
    out += sign;
    out += prefix;
    out.append(fill, '0');
    out += body;
  } else {
    out.append(fill, ' ');
    out += sign;
    out += prefix;
    out += body;
  }
}

bool appendInteger(std::string& out, const Conversion& conversion, const FormatArgument& argument) {
  using Kind = FormatArgument::Kind;
  if (argument.kind() != Kind::signedInteger && argument.kind() != Kind::unsignedInteger) return false;
  const int bits = bitsOf(conversion.length);
  const unsigned long long mask = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
  const unsigned long long raw = argument.kind() == Kind::signedInteger
                                     ? static_cast<unsigned long long>(argument.signedValue())
                                     : argument.unsignedValue();
  unsigned long long magnitude = raw & mask;
  std::string_view sign;
  const char type = conversion.type;
  if (type == 'd' || type == 'i') {
    const bool negative = (magnitude >> (bits - 1)) & 1;
    if (negative) {
      magnitude = (~magnitude + 1) & mask;
      sign = "-";
    } else if (conversion.plusSign) {
      sign = "+";
    } else if (conversion.spaceSign) {
      sign = " ";
    }
  }
  const int base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
  char digits[72];
  char* end = digits;
  // A precision of zero writes no digits for zero, as in C.
  if (!(conversion.precision == 0 && magnitude == 0)) end = std::to_chars(digits, digits + 64, magnitude, base).ptr;
  if (type == 'X') {
    for (char* c = digits; c != end; ++c) {
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
  std::string body;
  const auto digitCount = static_cast<std::size_t>(end - digits);
  if (conversion.precision && *conversion.precision > digitCount) body.append(*conversion.precision - digitCount, '0');
  body.append(digits, end);
  std::string_view prefix;
  if (conversion.alternate) {
    if (type == 'o' && (body.empty() || body.front() != '0')) body.insert(body.begin(), '0');
    if (type == 'x' && magnitude != 0) prefix = "0x";
    if (type == 'X' && magnitude != 0) prefix = "0X";
  }
  appendPadded(out, conversion, sign, prefix, body, !conversion.precision);
  return true;
}

bool appendFloating(std::string& out, const Conversion& conversion, const FormatArgument& argument) {
  if (argument.kind() != FormatArgument::Kind::floating || conversion.alternate) return false;
  const double value = argument.floatingValue();
  const char type = conversion.type;
  const bool upper = type == 'F' || type == 'E' || type == 'G' || type == 'A';
  std::string_view sign = std::signbit(value) ? "-" : conversion.plusSign ? "+" : conversion.spaceSign ? " " : "";
  const double magnitude = std::fabs(value);
  if (!std::isfinite(value)) {
    std::string_view body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    appendPadded(out, conversion, sign, "", body, false);
    return true;
  }
  std::chars_format style = std::chars_format::fixed;
  if (type == 'e' || type == 'E') style = std::chars_format::scientific;
  if (type == 'g' || type == 'G') style = std::chars_format::general;
  if (type == 'a' || type == 'A') style = std::chars_format::hex;
  std::string body(400 + conversion.precision.value_or(0), '\0');
  std::to_chars_result written{};
  if (style == std::chars_format::hex && !conversion.precision) {
    written = std::to_chars(body.data(), body.data() + body.size(), magnitude, style);
  } else {
    // printf's %g counts a precision of 0 as 1; to_chars does the same.
    written = std::to_chars(body.data(), body.data() + body.size(), magnitude, style,
                            static_cast<int>(conversion.precision.value_or(6)));
  }
  if (written.ec != std::errc()) return false;
  body.resize(static_cast<std::size_t>(written.ptr - body.data()));
  if (upper) {
    for (char& c : body) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  appendPadded(out, conversion, sign, style == std::chars_format::hex ? (upper ? "0X" : "0x") : "", body, true);
  return true;
}

bool appendConversion(std::string& out, const Conversion& conversion, const FormatArgument& argument) {
  switch (conversion.type) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
      return appendInteger(out, conversion, argument);
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      return appendFloating(out, conversion, argument);
    case 'c': {
      if (argument.kind() != FormatArgument::Kind::signedInteger &&
          argument.kind() != FormatArgument::Kind::unsignedInteger) {
        return false;
      }
      const unsigned long long code = argument.kind() == FormatArgument::Kind::signedInteger
                                          ? static_cast<unsigned long long>(argument.signedValue())
                                          : argument.unsignedValue();
      const char c = static_cast<char>(code & 0xFF);
      appendPadded(out, conversion, "", "", std::string_view(&c, 1), false);
      return true;
    }
    case 's': {
      if (argument.kind() != FormatArgument::Kind::text) return false;
      std::string_view text = argument.textValue();
      if (conversion.precision) text = text.substr(0, *conversion.precision);
      appendPadded(out, conversion, "", "", text, false);
      return true;
    }
    case 'p': {
      if (argument.kind() != FormatArgument::Kind::pointer) return false;
      char digits[24];
      auto end = std::to_chars(digits, digits + sizeof digits, reinterpret_cast<std::uintptr_t>(argument.pointerValue()), 16).ptr;
      appendPadded(out, conversion, "", "0x", std::string_view(digits, static_cast<std::size_t>(end - digits)), false);
      return true;
    }
    default:
      return false;
  }
}

// False when the format cannot ask for more than INT_MAX characters at all: each conversion's least
// length is at most its width or precision plus 7, so the format's length times 8 and the sum of the
// numbers it spells bound them all. Most formats are told so by this one pass over their bytes.
bool mayAskBeyondLimit(std::string_view format) noexcept {
  constexpr auto kLongest = static_cast<std::size_t>(INT_MAX);
  if (format.size() > kLongest / 8) return true;
  std::size_t sum = format.size() * 8;
  std::size_t number = 0;
  for (char c : format) {
    if (c >= '0' && c <= '9') {
      number = number * 10 + static_cast<std::size_t>(c - '0');
      if (number > kLongest) return true;
    } else {
      sum += number;
      number = 0;
      if (sum > kLongest) return true;
    }
  }
  return sum + number > kLongest;
}

// The fewest characters the whole format can write with the arguments, or nothing for a conversion
// it cannot take.
std::optional<std::size_t> leastTextLength(std::string_view format, std::span<const FormatArgument> arguments) {
  std::size_t least = 0;
  std::size_t position = 0;
  std::size_t nextArgument = 0;
  while (position < format.size()) {
    const std::size_t percent = format.find('%', position);
    if (percent == std::string_view::npos) return least + (format.size() - position);
    least += percent - position;
    position = percent + 1;
    if (position < format.size() && format[position] == '%') {
      ++least;
      ++position;
      continue;
    }
    auto conversion = readConversion(format, position);
    if (!conversion || nextArgument == arguments.size()) return std::nullopt;
    // Each term is at most INT_MAX + 7, so the sum cannot wrap before it is compared.
    least += leastLength(*conversion, arguments[nextArgument++]);
    if (least > static_cast<std::size_t>(INT_MAX)) return least;
  }
  return least;
}

}  // namespace

std::optional<std::string> formatPrintf(std::string_view format, std::span<const FormatArgument> arguments) {
  // A width or precision that would take the text beyond INT_MAX is refused before any of it is
  // written.
  if (mayAskBeyondLimit(format)) {
    const auto least = leastTextLength(format, arguments);
    if (!least || *least > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  }
  try {
    std::string out;
    std::size_t nextArgument = 0;
    std::size_t position = 0;
    while (position < format.size()) {
      const std::size_t percent = format.find('%', position);
      out.append(format.substr(position, percent - position));
      if (percent == std::string_view::npos) break;
      position = percent + 1;
      if (position < format.size() && format[position] == '%') {
        out += '%';
        ++position;
        continue;
      }
      auto conversion = readConversion(format, position);
      if (!conversion || nextArgument == arguments.size()) return std::nullopt;
      if (!appendConversion(out, *conversion, arguments[nextArgument++])) return std::nullopt;
      if (out.size() > INT_MAX) return std::nullopt;
    }
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace Vestiquarion_macOS::platform
