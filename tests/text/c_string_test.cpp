/*
 * Checks how toString turns a C string into text: it reads bytes up to the first zero and puts
 * U+FFFD in place of ill-formed UTF-8. The first test feeds one table through pointers to
 * differently spelled byte types and expects equal text from each. The second expects an absent
 * value, not empty text, for wider elements and for null pointers.
 */
#include "Vestiquarion_macOS/text/c_string.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using Vestiquarion_macOS::toString;

TEST(ToString, BytesUpToTheFirstZero) {
  struct Case {
    std::string bytes;  // without the terminating zero
    std::string expected;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"a\xFFz", "a\uFFFDz"},
      {"Gr\u00FC\u00DFe \U0001F600", "Gr\u00FC\u00DFe \U0001F600"},
      {"\xE2\x82z", "\uFFFDz"},                          // a truncated sequence is one replacement
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // an overlong form: two ill-formed bytes
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The bytes after the zero would show up in the result if reading ran past it. For the empty
    // case the zero comes first, and the answer is present but empty.
    std::string buffer = c.bytes + '\0' + "after";
    EXPECT_EQ(toString(static_cast<const char*>(buffer.data())), c.expected);
    EXPECT_EQ(toString(buffer.data()), c.expected);
    EXPECT_EQ(toString(reinterpret_cast<const unsigned char*>(buffer.data())), c.expected);
    EXPECT_EQ(toString(reinterpret_cast<unsigned char*>(buffer.data())), c.expected);
    EXPECT_EQ(toString(reinterpret_cast<const signed char*>(buffer.data())), c.expected);
    EXPECT_EQ(toString(reinterpret_cast<signed char*>(buffer.data())), c.expected);
    EXPECT_EQ(toString(reinterpret_cast<const std::uint8_t*>(buffer.data())), c.expected);
    EXPECT_EQ(toString(reinterpret_cast<std::int8_t*>(buffer.data())), c.expected);
  }
  const unsigned char bytes[] = {0x61, 0xFF, 0x62, 0x00};
  EXPECT_EQ(toString(bytes), "a\uFFFDb");
  EXPECT_EQ(toString(u8"\u00E9t\u00E9"), "\u00E9t\u00E9");
}

TEST(ToString, OtherElementTypesAndNullAreAbsent) {
  // On a little-endian machine these elements read as bytes would give "a", so the absent result
  // shows that the element type decides, not the content.
  const std::uint16_t wide[] = {0x61, 0x62, 0};
  std::uint32_t wider[] = {0x61, 0};
  const wchar_t* wideText = L"abc";
  const double numbers[] = {1.0, 0.0};
  EXPECT_EQ(toString(wide), std::nullopt);
  EXPECT_EQ(toString(wider), std::nullopt);
  EXPECT_EQ(toString(wideText), std::nullopt);
  EXPECT_EQ(toString(numbers), std::nullopt);
  EXPECT_EQ(toString(static_cast<const char*>(nullptr)), std::nullopt);
  EXPECT_EQ(toString(static_cast<unsigned char*>(nullptr)), std::nullopt);
}

}  // namespace
