/*
 * Encodes the bytes of an NSData as Base64 text, in one line or broken into several. The options
 * become a line length and a line end, the output size follows from those, and the characters are
 * then written through one moving pointer. Unbroken text takes a loop over the pair table; broken
 * text, and the last one or two bytes of either, go through the group lambda, which puts in the
 * line ends.
 */
#include "Vestiquarion_macOS/platform/foundation/data.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every twelve-bit value.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (std::size_t bits = 0; bits < pairs.size(); ++bits) pairs[bits] = {kAlphabet[bits >> 6], kAlphabet[bits & 0x3F]};
  return pairs;
}();

}  // namespace

Ref<NSString> NSData::base64EncodedStringWithOptions(NSDataBase64EncodingOptions options) const {
  std::size_t lineLength = 0;
  if ((options & NSDataBase64Encoding64CharacterLineLength) != 0) lineLength = 64;
  // Tested second, so 76 wins when both lengths are asked for.
  if ((options & NSDataBase64Encoding76CharacterLineLength) != 0) lineLength = 76;
  const bool carriageReturn = (options & NSDataBase64EncodingEndLineWithCarriageReturn) != 0;
  const bool lineFeed = (options & NSDataBase64EncodingEndLineWithLineFeed) != 0;
  std::string lineEnd;
  // Neither flag, or both, gives CR LF; one flag alone gives just its own character.
  if (carriageReturn || !lineFeed) lineEnd += '\r';
  if (lineFeed || !carriageReturn) lineEnd += '\n';

  // The text is sized exactly first and written group by group; the line lengths (64, 76) are
  // multiples of four, so line ends fall between groups.
  const std::size_t encodedLength = (bytes_.size() + 2) / 3 * 4;
  // The minus one leaves a full last line without a line end: 48 bytes give 64 characters and
  // none, 49 bytes give 68 and one.
  const std::size_t lineEnds = lineLength != 0 && encodedLength != 0 ? (encodedLength - 1) / lineLength : 0;
  std::string text(encodedLength + lineEnds * lineEnd.size(), '\0');
  char* out = text.data();
  std::size_t column = 0;
  auto group = [&](char a, char b, char c, char d) {
    // The line end waits until another group follows, which matches the count above.
    if (lineLength != 0 && column == lineLength) {
      out = std::copy(lineEnd.begin(), lineEnd.end(), out);
      column = 0;
    }
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
    out += 4;
    column += 4;
  };
  std::size_t i = 0;
  if (lineLength == 0) {
    // One line: twelve bits at a time, each the two characters of a pair table.
    for (; i + 3 <= bytes_.size(); i += 3) {
      const unsigned bits = unsigned{bytes_[i]} << 16 | unsigned{bytes_[i + 1]} << 8 | bytes_[i + 2];
      std::memcpy(out, kPairs[bits >> 12].data(), 2);
      std::memcpy(out + 2, kPairs[bits & 0xFFF].data(), 2);
      out += 4;
    }
  }
  // After the loop above fewer than three bytes are left, so this one does work only when lines
  // are broken.
  for (; i + 3 <= bytes_.size(); i += 3) {
    const unsigned bits = unsigned{bytes_[i]} << 16 | unsigned{bytes_[i + 1]} << 8 | bytes_[i + 2];
    group(kAlphabet[bits >> 18], kAlphabet[(bits >> 12) & 0x3F], kAlphabet[(bits >> 6) & 0x3F], kAlphabet[bits & 0x3F]);
  }
  if (const std::size_t rest = bytes_.size() - i; rest != 0) {
    // Absent bytes count as zero bits: the single byte 0x4D gives T, Q and two padding signs.
    const unsigned bits = unsigned{bytes_[i]} << 16 | (rest == 2 ? unsigned{bytes_[i + 1]} << 8 : 0);
    group(kAlphabet[bits >> 18], kAlphabet[(bits >> 12) & 0x3F], rest == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=', '=');
  }
  return make<NSString>(std::move(text), NSString::Adopt{});
}

}  // namespace Vestiquarion_macOS::platform
