// Base64, which JSONObjectOrNull gives for binary data that is not UTF-8.
#include "Vestiquarion_macOS/platform/foundation/data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSData;

// Passes the pointer and length on rather than a C string, so zero bytes inside the input count.
// Without options the text comes back as one unbroken line.
std::string base64(std::string_view bytes, vq::platform::NSDataBase64EncodingOptions options = 0) {
  return NSData::dataWithBytes(bytes.data(), bytes.size())->base64EncodedStringWithOptions(options)->str();
}

TEST(Base64Encoding, RFC4648TestVectors) {
  const struct {
    std::string_view bytes;
    // Each input byte count modulo 3 appears, giving no, two or one padding signs. FB FF splits
    // into the six-bit values 62, 63 and 60, written "+/8" and one "=", so it covers both symbols
    // beyond letters and digits.
    std::string_view text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFF", "/w=="},
      {"\xFB\xFF", "+/8="},
      {std::string_view("\0\0\0", 3), "AAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64(c.bytes), c.text);
  }
}

TEST(Base64Encoding, EveryByteValueInOneLine) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string text = base64(bytes);
  EXPECT_EQ(text.size(), 344u);  // 86 groups of four, the last padded with "=="
  EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
  // Bytes FC FD FE fill the last whole group as "/P3+"; FF is left alone and becomes "/w==".
  EXPECT_EQ(text.substr(text.size() - 8), "/P3+/w==");
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64Encoding, LineLengthOptionsBreakTheSameText) {
  const std::string bytes(100, 'x');
  const std::string line = base64(bytes);
  // 100 bytes are 33 whole groups and one spare byte, so 34 groups of four characters. The cuts
  // below rely on this length: 64 + 64 + 8, then 76 + 60.
  ASSERT_EQ(line.size(), 136u);
  EXPECT_EQ(base64(bytes, vq::platform::NSDataBase64Encoding64CharacterLineLength),
            line.substr(0, 64) + "\r\n" + line.substr(64, 64) + "\r\n" + line.substr(128));
  EXPECT_EQ(base64(bytes, vq::platform::NSDataBase64Encoding76CharacterLineLength |
                              vq::platform::NSDataBase64EncodingEndLineWithLineFeed),
            line.substr(0, 76) + "\n" + line.substr(76));
  // No break after a last line that is full.
  EXPECT_EQ(base64(std::string(48, 'x'), vq::platform::NSDataBase64Encoding64CharacterLineLength),
            base64(std::string(48, 'x')));
}

}  // namespace
