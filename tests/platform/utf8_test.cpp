#include "platform/foundation/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::utf8::isWellFormed;
using platform::utf8::repaired;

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
  EXPECT_EQ(platform::utf8::utf16Length(""), 0u);
  EXPECT_EQ(platform::utf8::utf16Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 5u);  // a é € 😀
}

}  // namespace
