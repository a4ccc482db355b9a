#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "support/utf8_encoding.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::utf8::isWellFormed;
using vq::platform::utf8::repaired;

constexpr const char* kFFFD = "\xEF\xBF\xBD";

std::string replacements(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kFFFD;
  return text;
}

TEST(Utf8Repair, OneReplacementPerMaximalSubpart) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a" + replacements(1) + "b"},
      {"\xC0\x80", replacements(2)},                     // overlong NUL: neither byte can start
      {"\xE0\x80\x80", replacements(3)},                 // overlong three-byte form
      {"\xED\xA0\x80", replacements(3)},                 // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", replacements(4)},             // above U+10FFFF
      {"\xE2\x82", replacements(1)},                     // truncated euro sign
      {"\xE2\x82" "x", replacements(1) + "x"},
      {"\xF0\x9F\x98", replacements(1)},                 // truncated emoji
      {"\x80\xBF", replacements(2)},                     // lone continuation bytes
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is a character like any other
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(isWellFormed(c.input), c.input == c.expected);
    EXPECT_EQ(repaired(c.input), c.expected);
    EXPECT_TRUE(isWellFormed(repaired(c.input)));
  }
}

TEST(Utf8Repair, EveryTwoByteSequenceComesOutWellFormed) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string input{static_cast<char>(first), static_cast<char>(second)};
      const std::string output = repaired(input);
      ASSERT_TRUE(isWellFormed(output)) << first << " " << second;
      if (isWellFormed(input)) {
        ASSERT_EQ(output, input);
      }
    }
  }
}

TEST(Utf8Length, CountsUtf16CodeUnits) {
  EXPECT_EQ(vq::platform::utf8::utf16Length(""), 0u);
  EXPECT_EQ(vq::platform::utf8::utf16Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 5u);  // a é € 😀
}

// Appends the code point's UTF-8 form and gives the number of UTF-16 code units it takes.
std::size_t appendCodePoint(std::string& text, char32_t c) {
  appendUTF8(text, c);
  return c < 0x10000 ? 1 : 2;
}

// Random texts mixing the four sequence lengths in varying shares, from a few bytes to past the
// point where the block counters are summed up, against the count of the code points they were
// made from.
TEST(Utf8Length, AgreesWithTheCodePointsOnRandomText) {
  std::mt19937 random(16);
  const char32_t lows[] = {0, 0x80, 0x800, 0xE000, 0x10000};
  const char32_t highs[] = {0x7F, 0x7FF, 0xD7FF, 0xFFFF, 0x10FFFF};
  for (int n = 0; n < 3000; ++n) {
    std::uint32_t weights[5];
    for (auto& weight : weights) weight = random() % 4;
    weights[static_cast<std::size_t>(n) % 5] += 1;
    std::discrete_distribution<std::size_t> kinds(std::begin(weights), std::end(weights));
    const std::size_t characters = n % 50 == 0 ? 1000 + random() % 9000 : random() % 80;
    std::string text;
    std::size_t expected = 0;
    for (std::size_t i = 0; i < characters; ++i) {
      const std::size_t kind = kinds(random);
      expected += appendCodePoint(text, lows[kind] + static_cast<char32_t>(random() % (highs[kind] - lows[kind] + 1)));
    }
    ASSERT_TRUE(isWellFormed(text));
    ASSERT_EQ(vq::platform::utf8::utf16Length(text), expected) << text.size() << " bytes";
  }
  // Only four-byte sequences: the counters that see their lead bytes grow fastest.
  std::string emoji;
  for (int i = 0; i < 5000; ++i) appendCodePoint(emoji, 0x1F600);
  EXPECT_EQ(vq::platform::utf8::utf16Length(emoji), 10000u);
}

}  // namespace
