/*
 * Writes values as SQL literals, one quoted() overload per kind of value, with NULL for a missing
 * value and for numbers or dates that cannot be expressed. Dates become whole milliseconds since
 * 1970. Data becomes a hexadecimal blob, its full 16-byte blocks converted with SSSE3 where the
 * processor has it and the remaining bytes through kHexPairs. NIB() stands apart: it gives the
 * bare description, and empty text for nil.
 */
#include "Vestiquarion_macOS/text/sql.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "text/hex_pairs.hpp"
#include "text/text_literal.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VESTIQUARION_X86 1
#endif

namespace Vestiquarion_macOS {

namespace {

void appendDecimal(std::string& out, auto value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

#if defined(VESTIQUARION_X86)
// Sixteen bytes at a time: each nibble picks its digit with a byte shuffle, and the high and low
// digits are interleaved into 32 characters. Moves `in` past the whole blocks.
__attribute__((target("ssse3"))) char* hexBlocksSSSE3(const unsigned char*& in, const unsigned char* end,
                                                      char* out) noexcept {
  const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f');
  const __m128i nibble = _mm_set1_epi8(0x0F);
  for (; end - in >= 16; in += 16, out += 32) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    // The shift works on 16-bit lanes and drags in bits of the neighbouring byte, which the mask
    // removes; 0x3f gives '3' here.
    const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
    const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(block, nibble));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(high, low));
  }
  return out;
}
#endif

}  // namespace

std::string quoted(std::string_view text) { return internal::textLiteral(text); }

// Tested first, since making a string_view from a null pointer is undefined.
std::string quoted(const char* text) { return text ? quoted(std::string_view(text)) : "NULL"; }

std::string quoted(const platform::Ref<platform::NSDate>& date) {
  if (!date) return "NULL";
  const double milliseconds = date->timeIntervalSince1970() * 1000.0;
  std::string literal;
  // Casting a double outside the integer's range is undefined, so the bounds are checked before
  // each cast. Fractions are cut towards zero: -0.5 gives 0 and -1.5 gives -1. NaN fails every
  // comparison and ends as NULL.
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
  // The fill supplies both quotes around the digits: the bytes 0a ff need 2 * 2 + 3 = 7
  // characters, x'0aff'.
  std::string literal(2 * bytes.size() + 3, '\'');
  literal[0] = 'x';
  char* out = literal.data() + 2;
  const unsigned char* in = bytes.data();
  const unsigned char* const end = in + bytes.size();
#if defined(VESTIQUARION_X86)
  if (__builtin_cpu_supports("ssse3")) out = hexBlocksSSSE3(in, end, out);
#endif
  for (; in != end; ++in) {
    std::memcpy(out, internal::kHexPairs[*in].data(), 2);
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
