// The text survey and the apostrophe doubling have a path per instruction set, and a machine takes
// only the widest it has, so the quoted tests cover one of them. This file compiles the source again
// and runs every path the machine can run against the byte-by-byte one, on random texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_literal.cpp"

namespace vq = Vestiquarion_macOS;

namespace {

std::vector<std::string> randomTexts() {
  std::mt19937 random(53);
  const char pieces[] = {'\'', '\'', 'a', 'b', ' ', '\0', '\x7F', '\x80', '\xC3', '\xFF', '\x01'};
  std::vector<std::string> texts;
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    const std::size_t length = random() % (n % 10 == 0 ? 3000 : 300);
    // Mostly plain letters and apostrophes, so that most texts take the long runs.
    const std::size_t kinds = random() % 2 == 0 ? 5 : std::size(pieces);
    for (std::size_t i = 0; i < length; ++i) text += pieces[random() % kinds];
    texts.push_back(text);
  }
  return texts;
}

TEST(TextLiteralPaths, EverySurveyAgreesWithTheByteByByteOne) {
  using namespace vq::internal;
  for (const std::string& text : randomTexts()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const Survey expected = surveyedBytes(bytes, text.size());
    if (__builtin_cpu_supports("avx2") && text.size() >= 32) {
      const Survey survey = surveyedAVX2(bytes, text.size());
      ASSERT_EQ(survey.apostrophes, expected.apostrophes) << "AVX2, " << text.size() << " bytes";
      ASSERT_EQ(survey.plain, expected.plain) << "AVX2, " << text.size() << " bytes";
    }
    if (__builtin_cpu_supports("avx512bw")) {
      const Survey survey = surveyedAVX512(bytes, text.size());
      ASSERT_EQ(survey.apostrophes, expected.apostrophes) << "AVX-512, " << text.size() << " bytes";
      ASSERT_EQ(survey.plain, expected.plain) << "AVX-512, " << text.size() << " bytes";
    }
  }
}

// Texts that are mostly plain: the check for NUL, apostrophes and non-ASCII bytes must find the one
// odd byte wherever it stands, in the last block masked or not.
TEST(TextLiteralPaths, ThePlainnessCheckAgreesWithTheByteByByteSurvey) {
  using namespace vq::internal;
  if (!__builtin_cpu_supports("avx512vbmi")) GTEST_SKIP() << "no AVX-512 VBMI";
  std::mt19937 random(59);
  const char odd[] = {'\'', '\0', '\x80', '\xA7', '\xFF', '\x7F', '\x01', '\x26', '\x28', '@', 'g'};
  for (int n = 0; n < 6000; ++n) {
    std::string text(random() % (n % 10 == 0 ? 2000 : 200), 'a');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    if (!text.empty() && n % 4 != 0) text[random() % text.size()] = odd[random() % std::size(odd)];
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const Survey expected = surveyedBytes(bytes, text.size());
    ASSERT_EQ(plainWithoutApostrophesVBMI(bytes, text.size()), expected.plain && expected.apostrophes == 0)
        << text.size() << " bytes";
  }
}

// The rule written plainly: the cast for a NUL, otherwise the repaired text with each apostrophe
// doubled, between apostrophes.
std::string plainLiteral(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string literal = "CAST(x'";
    for (const char c : text) {
      literal += kDigits[static_cast<unsigned char>(c) >> 4];
      literal += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return literal + "' AS TEXT)";
  }
  std::string literal = "'";
  for (const char c : vq::platform::utf8::repaired(text)) {
    literal += c;
    if (c == '\'') literal += c;
  }
  return literal + "'";
}

// Plain text is copied a chunk at a time: an odd byte or character just before, on or after a
// chunk's edge, in the first chunk or a later one, ends the copying at the right place.
TEST(TextLiteralPaths, OddBytesAtTheChunkEdgesAgreeWithThePlainRule) {
  using namespace vq::internal;
  std::mt19937 random(61);
  const std::string odd[] = {"'", std::string(1, '\0'), "\xFF", "\xC3", "\xC3\xA9", "\xF0\x9F\x98\x80", "''"};
  constexpr std::size_t kEdge = kSurveyChunk;
  for (const std::size_t length : {kEdge - 1, kEdge, kEdge + 1, 2 * kEdge + 7, 3 * kEdge}) {
    for (const std::size_t at :
         {std::size_t{0}, kEdge - 2, kEdge - 1, kEdge, kEdge + 1, 2 * kEdge - 1, 2 * kEdge, length - 1}) {
      if (at >= length) continue;
      for (const std::string& piece : odd) {
        std::string text(length, 'a');
        for (char& c : text) c = static_cast<char>('a' + random() % 26);
        text.replace(at, std::min(piece.size(), length - at), piece);
        ASSERT_EQ(textLiteral(text), plainLiteral(text)) << "length " << length << ", odd piece at " << at;
      }
    }
  }
}

// A text of one block takes a path of its own: at every length up to a block, plain or with
// apostrophes, with one odd byte at any place or none, it gives the plain literal or nothing.
TEST(TextLiteralPaths, TheShortTextPathAgreesWithThePlainRule) {
  using namespace vq::internal;
  if (!__builtin_cpu_supports("avx512bw")) GTEST_SKIP() << "no AVX-512BW";
  std::mt19937 random(67);
  const char odd[] = {'\'', '\0', '\x80', '\xA7', '\xFF', '@', 'g', '\x7F'};
  for (std::size_t length = 0; length <= kShortText; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const char piece : odd) {
        std::string text(length, 'a');
        const bool withApostrophes = random() % 2 == 0;
        for (char& c : text) c = withApostrophes && random() % 4 == 0 ? '\'' : static_cast<char>('a' + random() % 26);
        if (at < length) text[at] = piece;
        const Survey survey = surveyedBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        ASSERT_EQ(shortLiteralAVX512(text), survey.plain ? plainLiteral(text) : "")
            << "length " << length << ", odd byte at " << at;
      }
    }
  }
}

TEST(TextLiteralPaths, BlockDoublingAgreesWithTheByteByByteOne) {
  using namespace vq::internal;
  if (!__builtin_cpu_supports("ssse3")) GTEST_SKIP() << "no SSSE3";
  for (const std::string& text : randomTexts()) {
    std::vector<char> expected(2 * text.size() + 1);
    char* const expectedEnd = doubledBytes(text.data(), text.data() + text.size(), expected.data());
    for (const bool sparse : {false, true}) {
      std::vector<char> out(2 * text.size() + 32);
      const char* in = text.data();
      char* end = sparse ? doubledBlocksSSSE3<true>(in, text.data() + text.size(), out.data())
                         : doubledBlocksSSSE3<false>(in, text.data() + text.size(), out.data());
      end = doubledBytes(in, text.data() + text.size(), end);
      ASSERT_EQ(std::string(out.data(), end), std::string(expected.data(), expectedEnd))
          << (sparse ? "sparse, " : "dense, ") << text.size() << " bytes";
    }
  }
}

}  // namespace
