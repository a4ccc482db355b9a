/*
 * Checks two percent-encoders over UTF-8 text. urlEscaped escapes the reserved characters and the
 * percent sign and keeps other text, including non-ASCII; encodedForOAuth keeps just the
 * unreserved characters and escapes the bytes of the rest. Both repair ill-formed input to U+FFFD
 * before encoding. The tests go from examples through all of ASCII to random texts compared with a
 * simple loop, then decode the results again and build a complete OAuth signature base string.
 */
#include "Vestiquarion_macOS/text/percent_encoding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Vestiquarion_macOS::encodedForOAuth;
using Vestiquarion_macOS::urlEscaped;

// Gives the expected escape of one byte, two uppercase hex digits after the percent sign: 0x09
// becomes "%09".
std::string escape(unsigned char byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%%%02X", byte);
  return text;
}

struct Case {
  std::string input;
  std::string url;
  std::string oauth;
};

TEST(PercentEncoding, Examples) {
  // The expected columns part on what lies outside the reserved set: a space or an accented letter
  // stays as it is in url, but becomes %20 or %C3%A9 in oauth.
  const Case cases[] = {
      {"", "", ""},
      {"a b&c", "a b%26c", "a%20b%26c"},
      {"100%", "100%25", "100%25"},
      {"%41", "%2541", "%2541"},
      {"\u00E9", "\u00E9", "%C3%A9"},
      {"e\u0301", "e\u0301", "e%CC%81"},  // a letter and its combining mark, each judged alone
      {"\U0001F600", "\U0001F600", "%F0%9F%98%80"},
      {"a+b=c&d", "a%2Bb%3Dc%26d", "a%2Bb%3Dc%26d"},
      {"*", "%2A", "%2A"},
      {"-._~", "-._~", "-._~"},
      {"~\"<>", "~\"<>", "~%22%3C%3E"},
      {"\\^`{|}", "\\^`{|}", "%5C%5E%60%7B%7C%7D"},
      {"\t\n\x7F", "\t\n\x7F", "%09%0A%7F"},
      {std::string("a\0b", 3), std::string("a\0b", 3), "a%00b"},
      {"NULL", "NULL", "NULL"},
      {"http://h/p?q=1#f", "http%3A%2F%2Fh%2Fp%3Fq%3D1%23f", "http%3A%2F%2Fh%2Fp%3Fq%3D1%23f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(urlEscaped(c.input), c.url);
    EXPECT_EQ(encodedForOAuth(c.input), c.oauth);
  }
}

TEST(PercentEncoding, EveryASCIICharacter) {
  // RFC 3986: gen-delims and sub-delims are reserved (2.2); letters, digits and "-._~" unreserved (2.3).
  const std::string reserved = ":/?#[]@!$&'()*+,;=";
  ASSERT_EQ(reserved.size(), 18u);
  for (int c = 0; c < 0x80; ++c) {
    const std::string character(1, static_cast<char>(c));
    SCOPED_TRACE(escape(static_cast<unsigned char>(c)));
    // The percent sign is not in the reserved set but must be escaped too, or "%41" in the input
    // would decode to "A".
    const bool urlEscapes = reserved.find(static_cast<char>(c)) != std::string::npos || c == '%';
    EXPECT_EQ(urlEscaped(character), urlEscapes ? escape(static_cast<unsigned char>(c)) : character);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    EXPECT_EQ(encodedForOAuth(character), unreserved ? character : escape(static_cast<unsigned char>(c)));
  }
}

// Both encoders against a plain loop over the bytes on random texts: runs with and without bytes to
// escape, of lengths around the 16-byte blocks, letters, reserved characters and other scripts.
TEST(PercentEncoding, AgreesWithAPlainLoopOnRandomTexts) {
  // keepListed says whether kept lists the ASCII characters to keep or those to escape. With the
  // reserved list and false, 'a' is not found, false equals false, and it stays; '&' is found and
  // becomes %26. Bytes from 0x80 up follow keepNonASCII alone.
  const auto plain = [](std::string_view text, std::string_view kept, bool keepListed, bool keepNonASCII) {
    std::string out;
    char escape[4];
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      const bool keep = byte < 0x80 ? (kept.find(c) != std::string_view::npos) == keepListed : keepNonASCII;
      if (keep) {
        out += c;
      } else {
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        out += escape;
      }
    }
    return out;
  };
  constexpr std::string_view kReserved = "!*'();:@&=+$,/?%#[]";
  constexpr std::string_view kUnreserved = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-._~";
  // Each piece is a whole character, so the texts are well formed and the plain loop needs no
  // repair step.
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           "0",
                                           "-",
                                           "~",
                                           " ",
                                           "!",
                                           "[",
                                           "]",
                                           "@",
                                           "%",
                                           "\x7F",
                                           "\t",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80"};
  std::mt19937 random(41);
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    const std::size_t length = random() % 80;
    const bool lettersOnly = random() % 3 == 0;
    while (text.size() < length)
      text += lettersOnly ? std::string(1, static_cast<char>('a' + random() % 26)) : pieces[random() % pieces.size()];
    SCOPED_TRACE(text);
    ASSERT_EQ(urlEscaped(text), plain(text, kReserved, false, true));
    ASSERT_EQ(encodedForOAuth(text), plain(text, kUnreserved, true, false));
  }
}

TEST(PercentEncoding, IllFormedTextIsEncodedRepaired) {
  // Every byte from 0x80 up is ill-formed on its own and reads as U+FFFD.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    SCOPED_TRACE(byte);
    const std::string lone(1, static_cast<char>(byte));
    EXPECT_EQ(urlEscaped(lone), "\uFFFD");
    EXPECT_EQ(encodedForOAuth(lone), "%EF%BF%BD");
  }
  EXPECT_EQ(urlEscaped("a\xE2\x82&\xED\xA0\x80"), "a\uFFFD%26\uFFFD\uFFFD\uFFFD");
  // Three bytes of an unfinished four-byte sequence make one replacement, not three. The literal
  // is split so that b is not read as a further hex digit of the escape.
  EXPECT_EQ(encodedForOAuth("\xF0\x9F\x98"
                            "b"),
            "%EF%BF%BDb");
}

// Undoes the escapes of both encoders byte by byte: "%26" becomes '&'. A percent sign with fewer
// than two characters after it is copied as it is; two letters such as "zz" after it make
// std::stoi throw.
std::string percentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

TEST(PercentEncoding, DecodesBackToTheText) {
  const std::string text = "Grüße, 世界! 100% \"sure\" <a href='x?y=1&z=[2]'> ~#$@ \U0001F468\u200D\U0001F469\r\n";
  EXPECT_EQ(percentDecoded(urlEscaped(text)), text);
  EXPECT_EQ(percentDecoded(encodedForOAuth(text)), text);
  // Escaping twice turns %26 into %2526, so one decoding must give the once-escaped text back.
  EXPECT_EQ(percentDecoded(urlEscaped(urlEscaped(text))), urlEscaped(text));
}

// RFC 5849, section 3.4.1: the example request's parameters, decoded, become the signature base
// string once each name and value is encoded and the pairs are sorted by their bytes.
TEST(EncodedForOAuth, BuildsTheSignatureBaseStringOfRFC5849) {
  std::vector<std::pair<std::string, std::string>> parameters = {
      {"b5", "=%3D"},
      {"a3", "a"},
      {"c@", ""},
      {"a2", "r b"},
      {"oauth_consumer_key", "9djdj82h48djs9d2"},
      {"oauth_token", "kkg2d1bg8f75shh5"},
      {"oauth_signature_method", "HMAC-SHA1"},
      {"oauth_timestamp", "137131201"},
      {"oauth_nonce", "7d8f3e4a"},
      {"c2", ""},
      {"a3", "2 q"},
  };
  // Encoding must come before sorting, since it changes the order: c@ becomes c%40, and '%' sorts
  // before '2', so it precedes c2, while the raw '@' would follow it.
  for (auto& [name, value] : parameters) {
    name = encodedForOAuth(name);
    value = encodedForOAuth(value);
  }
  // Pairs compare by name and then by value, which orders the two a3 entries: 2%20q before a.
  std::sort(parameters.begin(), parameters.end());
  std::string normalized;
  for (const auto& [name, value] : parameters) {
    if (!normalized.empty()) normalized += '&';
    normalized += name + "=" + value;
  }
  // The joined pairs are encoded a second time, so "r b" passes through r%20b to r%2520b; the two
  // & that join the three parts stay bare.
  const std::string base = "POST&" + encodedForOAuth("http://example.com/request") + "&" + encodedForOAuth(normalized);
  EXPECT_EQ(base,
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q"
            "%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D%26c2%3D%26oauth_consumer_"
            "key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_m"
            "ethod%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk"
            "9d7dh3k39sjv7");
}

}  // namespace
