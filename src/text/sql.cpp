#include "Vestiquarion_macOS/text/sql.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

// How far the dense pass moves on after each byte value: past the apostrophe it wrote, for an
// apostrophe. A table rather than a comparison, so that the compiler makes no branch of it: in dense
// text a branch per byte is mispredicted all the time.
constexpr std::array<unsigned char, 256> kAdvance = [] {
  std::array<unsigned char, 256> advance{};
  advance.fill(1);
  advance['\''] = 2;
  return advance;
}();

// Appends the text with its apostrophes doubled, then the closing apostrophe, in one pass over the
// bytes into room of the counted size. Each byte is written followed by an apostrophe, which stays
// only after an apostrophe; the one written after the last byte is the closing apostrophe.
void appendDense(std::string& literal, std::string_view text) {
  const auto apostrophes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\''));
  const std::size_t start = literal.size();
  literal.resize(start + text.size() + apostrophes + 1, '\'');
  char* out = literal.data() + start;
  for (const char c : text) {
    // The byte and an apostrophe in one store.
    const char pair[2] = {c, '\''};
    std::memcpy(out, pair, 2);
    out += kAdvance[static_cast<unsigned char>(c)];
  }
}

// Runs between apostrophes are copied whole, which is quickest while they are long. Every 64
// apostrophes the distance they took is checked: when the runs average under 32 bytes, copying them
// costs more than the byte pass, which takes over for the rest of the text.
constexpr std::size_t kCheckEvery = 64;
constexpr std::ptrdiff_t kDenseDistance = kCheckEvery * 32;

std::string quotedWellFormed(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() + 2 + text.size() / 32);
  literal += '\'';
  const char* position = text.data();
  const char* const end = position + text.size();
  const char* checkedAt = position;
  std::size_t sinceCheck = 0;
  while (position != end) {
    const auto* apostrophe = static_cast<const char*>(std::memchr(position, '\'', static_cast<std::size_t>(end - position)));
    if (apostrophe == nullptr) {
      literal.append(position, end);
      break;
    }
    literal.append(position, apostrophe + 1);
    literal += '\'';
    position = apostrophe + 1;
    if (++sinceCheck == kCheckEvery) {
      if (position - checkedAt < kDenseDistance) {
        appendDense(literal, std::string_view(position, static_cast<std::size_t>(end - position)));
        return literal;
      }
      checkedAt = position;
      sinceCheck = 0;
    }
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

// A text holding a NUL byte, written as its UTF-8 bytes cast to text. Between apostrophes the NUL
// would end the line for the sqlite3 shell, which then joins the rest of the statement with the next
// line: the apostrophe it left open closes inside the next literal, whose text runs as SQL.
std::string quotedHoldingNul(std::string_view text) {
  constexpr std::string_view kOpening = "CAST(x'";
  constexpr std::string_view kClosing = "' AS TEXT)";
  std::string literal(kOpening.size() + 2 * text.size() + kClosing.size(), '\0');
  char* out = std::copy(kOpening.begin(), kOpening.end(), literal.data());
  for (const char c : text) {
    std::memcpy(out, kHexPairs[static_cast<unsigned char>(c)].data(), 2);
    out += 2;
  }
  std::copy(kClosing.begin(), kClosing.end(), out);
  return literal;
}

std::string quotedText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return quotedHoldingNul(text);
  return quotedWellFormed(text);
}

}  // namespace

std::string quoted(std::string_view text) { return platform::utf8::withWellFormed(text, quotedText); }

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
