/*
 * Encodes bytes as Base64 text, optionally broken into lines. The options first settle the line
 * length and line end; the exact size then fixes the buffer, which the full three-byte groups and
 * a padded tail fill through one shared writer.
 */
#include "platform/foundation/data.hpp"

#include <algorithm>
#include <string>

namespace platform {

Ref<NSString> NSData::base64EncodedStringWithOptions(NSDataBase64EncodingOptions options) const {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t lineLength = 0;
  if ((options & NSDataBase64Encoding64CharacterLineLength) != 0) lineLength = 64;
  // Tested second, so 76 wins when both length options are set.
  if ((options & NSDataBase64Encoding76CharacterLineLength) != 0) lineLength = 76;
  const bool carriageReturn = (options & NSDataBase64EncodingEndLineWithCarriageReturn) != 0;
  const bool lineFeed = (options & NSDataBase64EncodingEndLineWithLineFeed) != 0;
  std::string lineEnd;
  // Asking for neither or both characters gives CR LF; asking for one gives that one alone.
  if (carriageReturn || !lineFeed) lineEnd += '\r';
  if (lineFeed || !carriageReturn) lineEnd += '\n';

  // The text is sized exactly first and written group by group; the line lengths (64, 76) are
  // multiples of four, so line ends fall between groups.
  const std::size_t encodedLength = (bytes_.size() + 2) / 3 * 4;
  // Counts the ends between lines only: 64 characters at length 64 need none, 68 need one. Zero is
  // excluded because subtracting one would wrap around.
  const std::size_t lineEnds = lineLength != 0 && encodedLength != 0 ? (encodedLength - 1) / lineLength : 0;
  std::string text(encodedLength + lineEnds * lineEnd.size(), '\0');
  char* out = text.data();
  std::size_t column = 0;
  auto group = [&](char a, char b, char c, char d) {
    // A line end is written only once another group follows, which keeps the text within the size
    // computed above.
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
  for (; i + 3 <= bytes_.size(); i += 3) {
    const unsigned bits = unsigned{bytes_[i]} << 16 | unsigned{bytes_[i + 1]} << 8 | bytes_[i + 2];
    group(kAlphabet[bits >> 18], kAlphabet[(bits >> 12) & 0x3F], kAlphabet[(bits >> 6) & 0x3F], kAlphabet[bits & 0x3F]);
  }
  if (const std::size_t rest = bytes_.size() - i; rest != 0) {
    // Missing bytes count as zero bits: the single byte 0x4D gives TQ==, and 0x4D 0x61 gives TWE=.
    const unsigned bits = unsigned{bytes_[i]} << 16 | (rest == 2 ? unsigned{bytes_[i + 1]} << 8 : 0);
    group(kAlphabet[bits >> 18], kAlphabet[(bits >> 12) & 0x3F], rest == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=', '=');
  }
  return make<NSString>(text);
}

}  // namespace platform
