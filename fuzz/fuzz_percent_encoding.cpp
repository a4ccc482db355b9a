// urlEscaped and encodedForOAuth: the output is ASCII-safe where it must be, every escape is "%"
// and two uppercase hexadecimal digits, only allowed characters stand unescaped, only the others
// are escaped, and decoding gives back the (repaired) input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/text/percent_encoding.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

constexpr std::string_view kURLEscaped = "!*'();:@&=+$,/?%#[]";
constexpr std::string_view kOAuthKept = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-._~";

bool urlKeeps(unsigned char byte) {
  return byte >= 0x80 || kURLEscaped.find(static_cast<char>(byte)) == std::string_view::npos;
}
bool oauthKeeps(unsigned char byte) {
  return byte < 0x80 && kOAuthKept.find(static_cast<char>(byte)) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lowercase digits are not allowed either
}

// Neither encoder keeps "%", so every "%" in the output starts an escape.
void check(std::string_view encoded, const std::string& original, bool (*keeps)(unsigned char)) {
  std::string decoded;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(encoded[i]);
    if (byte != '%') {
      if (!keeps(byte)) std::abort();  // a character that needs escaping stands unescaped
      decoded += static_cast<char>(byte);
      continue;
    }
    if (encoded.size() - i < 3) std::abort();
    const int high = hexValue(encoded[i + 1]);
    const int low = hexValue(encoded[i + 2]);
    if (high < 0 || low < 0) std::abort();
    const auto escaped = static_cast<unsigned char>(high * 16 + low);
    if (keeps(escaped)) std::abort();  // an allowed character was escaped
    decoded += static_cast<char>(escaped);
    i += 2;
  }
  if (decoded != original) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string original = vq::platform::utf8::repaired(input);
  check(Vestiquarion_macOS::urlEscaped(input), original, urlKeeps);
  check(Vestiquarion_macOS::encodedForOAuth(input), original, oauthKeeps);
  return 0;
}
