#include "platform/foundation/data.hpp"

#include <string>

namespace platform {

Ref<NSString> NSData::base64EncodedStringWithOptions(NSDataBase64EncodingOptions options) const {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t lineLength = 0;
  if ((options & NSDataBase64Encoding64CharacterLineLength) != 0) lineLength = 64;
  if ((options & NSDataBase64Encoding76CharacterLineLength) != 0) lineLength = 76;
  const bool carriageReturn = (options & NSDataBase64EncodingEndLineWithCarriageReturn) != 0;
  const bool lineFeed = (options & NSDataBase64EncodingEndLineWithLineFeed) != 0;
  std::string lineEnd;
  if (carriageReturn || !lineFeed) lineEnd += '\r';
  if (lineFeed || !carriageReturn) lineEnd += '\n';

  std::string text;
  const std::size_t encodedLength = (bytes_.size() + 2) / 3 * 4;
  text.reserve(encodedLength + (lineLength != 0 ? encodedLength / lineLength * lineEnd.size() : 0));
  std::size_t column = 0;
  auto put = [&](char c) {
    if (lineLength != 0 && column == lineLength) {
      text += lineEnd;
      column = 0;
    }
    text += c;
    ++column;
  };
  std::size_t i = 0;
  for (; i + 3 <= bytes_.size(); i += 3) {
    const unsigned group = unsigned{bytes_[i]} << 16 | unsigned{bytes_[i + 1]} << 8 | bytes_[i + 2];
    put(kAlphabet[group >> 18]);
    put(kAlphabet[(group >> 12) & 0x3F]);
    put(kAlphabet[(group >> 6) & 0x3F]);
    put(kAlphabet[group & 0x3F]);
  }
  if (const std::size_t rest = bytes_.size() - i; rest != 0) {
    const unsigned group = unsigned{bytes_[i]} << 16 | (rest == 2 ? unsigned{bytes_[i + 1]} << 8 : 0);
    put(kAlphabet[group >> 18]);
    put(kAlphabet[(group >> 12) & 0x3F]);
    put(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    put('=');
  }
  return make<NSString>(text);
}

}  // namespace platform
