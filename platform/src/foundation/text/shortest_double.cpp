#include "foundation/text/shortest_double.hpp"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/text/decimal_digits.hpp"
#include "foundation/text/powers_of_ten.hpp"

// The digits come from the double's rounding interval, scaled by a power of ten so that the value
// has 16 or 17 digits before the point: a multiple of ten inside the interval, when there is one,
// is the only one and the shortest choice; otherwise the two integers around the value are, and
// the nearer wins. The scaled bounds are products with a 126-bit power of ten rounded to odd, which
// keeps every comparison with them exact (R. Giulietti, "The Schubfach way to render doubles").
// Subnormal doubles, too small for that scale to reach 16 digits, go to std::to_chars, and so do
// whole numbers from 2^53 to 10^23, which std::to_chars writes in fixed notation with all of their
// exact digits rather than the shortest ones followed by zeros.
namespace Vestiquarion_macOS::platform::internal {

namespace {

// GCC and Clang have 128-bit integers on every 64-bit target; __extension__ keeps -pedantic quiet.
__extension__ typedef unsigned __int128 u128;

constexpr int kSignificandBits = 52;
constexpr int kExponentBias = 1075;  // 1023 and the 52 bits of the significand
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kSignificandBits;
constexpr std::uint64_t kLow63 = (std::uint64_t{1} << 63) - 1;

// floor(q * log10(2)), floor(log10(3/4 * 2^q)) and floor(e * log2(10)), exact over far more than
// the exponents of a double.
constexpr int floorLog10Pow2(int q) noexcept { return static_cast<int>((std::int64_t{q} * 661971961083) >> 41); }
constexpr int floorLog10ThreeQuartersPow2(int q) noexcept {
  return static_cast<int>((std::int64_t{q} * 661971961083 - 274743187321) >> 41);
}
constexpr int floorLog2Pow10(int e) noexcept { return static_cast<int>((std::int64_t{e} * 913124641741) >> 38); }

constexpr std::uint64_t highProduct(std::uint64_t a, std::uint64_t b) noexcept {
  return static_cast<std::uint64_t>((u128{a} * b) >> 64);
}

// g * scaled / 2^127 rounded to odd, for g = high * 2^63 + low.
constexpr std::uint64_t roundedToOdd(const PowerOfTen& g, std::uint64_t scaled) noexcept {
  const std::uint64_t lowPart = highProduct(g.low, scaled);
  const u128 highPart = u128{g.high} * scaled;
  const std::uint64_t middle = (static_cast<std::uint64_t>(highPart) >> 1) + lowPart;
  const std::uint64_t result = static_cast<std::uint64_t>(highPart >> 64) + (middle >> 63);
  return result | (((middle & kLow63) + kLow63) >> 63);
}

struct Decimal {
  std::uint64_t digits;
  int exponent;  // the value is digits * 10^exponent
};

// The shortest decimal of the normal double c * 2^q (c with its hidden bit).
Decimal shortestDecimal(std::uint64_t c, int q) noexcept {
  const std::uint64_t outside = c & 1;  // an odd significand's bounds round away from it
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl;
  int k;
  if (c != kHiddenBit) {
    cbl = cb - 2;
    k = floorLog10Pow2(q);
  } else {
    // The double below a power of two is nearer: its interval is three quarters as wide.
    cbl = cb - 1;
    k = floorLog10ThreeQuartersPow2(q);
  }
  const int h = q + floorLog2Pow10(-k) + 2;
  const PowerOfTen& g = kPowersOfTen[-k - kLowestPowerOfTen];
  const std::uint64_t vb = roundedToOdd(g, cb << h);
  const std::uint64_t vbl = roundedToOdd(g, cbl << h);
  const std::uint64_t vbr = roundedToOdd(g, cbr << h);

  const std::uint64_t s = vb >> 2;
  const std::uint64_t sp10 = 10 * (s / 10);
  const std::uint64_t tp10 = sp10 + 10;
  const bool shorterBelowInside = vbl + outside <= sp10 << 2;
  const bool shorterAboveInside = (tp10 << 2) + outside <= vbr;
  if (shorterBelowInside != shorterAboveInside) return {shorterBelowInside ? sp10 : tp10, k};

  const std::uint64_t t = s + 1;
  const bool belowInside = vbl + outside <= s << 2;
  const bool aboveInside = (t << 2) + outside <= vbr;
  // The one of them inside, or of both the nearer (the even one on a tie), chosen without a branch:
  // for doubles of many digits each is as likely.
  const auto fromMiddle = static_cast<std::int64_t>(vb - ((s + t) << 1));
  const bool nearerBelow = (fromMiddle < 0) | ((fromMiddle == 0) & ((s & 1) == 0));
  const bool takeBelow = (belowInside & !aboveInside) | ((belowInside == aboveInside) & nearerBelow);
  return {s + !takeBelow, k};
}

constexpr std::uint64_t kPowersOfTenUpTo19[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000,
                                                10000000000000000000u};

// The number of decimal digits of a value above 0: from its bit width, corrected by one comparison.
int digitCount(std::uint64_t value) noexcept {
  const int guess = (static_cast<int>(std::bit_width(value)) * 1233) >> 12;  // 1233 / 4096 is just above log10(2)
  return guess + (value >= kPowersOfTenUpTo19[guess]);
}

// Writes digits * 10^exponent as std::to_chars does: the shorter of the fixed and the scientific
// notation, the fixed one on a tie; the scientific exponent has a sign and at least two digits.
// The digits are written in place with fixed-size stores into the room. (A point inside the digits,
// a double from 1 on with a fraction, is written by writeShortestDouble.)
char* writeDecimalText(char* out, Decimal decimal) noexcept {
  while (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    ++decimal.exponent;
  }
  const int count = digitCount(decimal.digits);
  const int exponent = decimal.exponent;
  const int scientificExponent = exponent + count - 1;
  const int magnitude = scientificExponent < 0 ? -scientificExponent : scientificExponent;
  const int scientificLength = count + (count > 1) + 2 + (magnitude >= 100 ? 3 : 2);
  assert(exponent >= 0 || count + exponent <= 0);
  if (exponent >= 0) {
    if (count + exponent <= scientificLength) {
      writeDecimal(decimal.digits, out);
      std::memset(out + count, '0', static_cast<std::size_t>(exponent));
      return out + count + exponent;
    }
  } else if (2 - exponent <= scientificLength) {
    // "0." and at most three zeros before the digits.
    const auto zeros = static_cast<std::size_t>(-exponent - count);
    std::memcpy(out, "0.000", 5);
    writeDecimal(decimal.digits, out + 2 + zeros);
    return out + 2 - exponent;
  }
  writeDecimal(decimal.digits, out + 1);
  out[0] = out[1];
  char* at = out + 1;
  if (count > 1) {
    out[1] = '.';
    at = out + count + 1;
  }
  *at++ = 'e';
  *at++ = scientificExponent < 0 ? '-' : '+';
  if (magnitude >= 100) *at++ = static_cast<char>('0' + magnitude / 100);
  *at++ = static_cast<char>('0' + magnitude / 10 % 10);
  *at++ = static_cast<char>('0' + magnitude % 10);
  return at;
}

}  // namespace

char* writeShortestDouble(char* out, double value) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biasedExponent = static_cast<int>(bits >> kSignificandBits & 0x7FF);
  const int q = biasedExponent - kExponentBias;
  if (biasedExponent == 0 || biasedExponent == 0x7FF || (q > 0 && std::fabs(value) < 1e23)) {
    return std::to_chars(out, out + kLongestShortestDoubleText, value).ptr;
  }
  if (bits >> 63 != 0) *out++ = '-';
  const std::uint64_t c = kHiddenBit | (bits & (kHiddenBit - 1));
  // From 1 to 2^53 the whole part is the significand shifted: a whole number is its own shortest
  // decimal (doubles there are at most 1 apart), and any other has its whole part, a point, and
  // the digits of the fraction. No whole number lies in such a double's rounding interval, where
  // its shortest decimal lies too, so the decimal has the same whole part, and the 1 to 16 digits
  // after it are the fraction (with zeros at the end, that writeFraction leaves out). This way the
  // digits need no count and wait on no division: the commonest doubles of data are written here.
  if (q < 0 && q >= -kSignificandBits) {
    const std::uint64_t whole = c >> -q;
    if (whole << -q == c) return writeDecimalText(out, {whole, 0});
    const Decimal decimal = shortestDecimal(c, q);
    const auto fractionDigits = static_cast<unsigned>(-decimal.exponent);
    assert(fractionDigits >= 1 && fractionDigits <= 16 && decimal.digits / kPowersOfTenUpTo19[fractionDigits] == whole);
    out = writeDecimal(whole, out);
    *out = '.';
    return writeFraction(decimal.digits - whole * kPowersOfTenUpTo19[fractionDigits], fractionDigits, out + 1);
  }
  return writeDecimalText(out, shortestDecimal(c, q));
}

}  // namespace Vestiquarion_macOS::platform::internal
