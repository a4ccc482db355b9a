// The text survey and the apostrophe doubling have a path per instruction set, and a machine takes
// only the widest it has, so the quoted tests cover one of them. This file compiles the source again
// and runs every path the machine can run against the byte-by-byte one, on random texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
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
