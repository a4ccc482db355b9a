#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/icu_boundaries.hpp"
#include "support/utf8_encoding.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::unicode::characterOffsets;

std::string utf8(char32_t code) {
  std::string text;
  appendUTF8(text, code);
  return text;
}

using Offsets = std::optional<std::pair<std::size_t, std::size_t>>;

Offsets offsets(const std::string& text, std::uint64_t first, std::uint64_t count) {
  const auto found = characterOffsets(text, first, count);
  if (!found) return std::nullopt;
  return std::make_pair(found->start, found->end);
}

// Checks characters alone (all of them in short texts, a sample in long ones), random ranges, the
// whole text and the ranges one past its end.
void expectAgreesWithICU(const std::string& text, std::mt19937& random) {
  const std::vector<std::size_t> boundaries = icuBoundaries(text);
  const std::size_t count = boundaries.size() - 1;
  for (std::size_t k = 0; k < std::min<std::size_t>(count, 64); ++k) {
    const std::size_t i = count <= 64 ? k : random() % count;
    ASSERT_EQ(offsets(text, i, 1), std::make_pair(boundaries[i], boundaries[i + 1])) << "character " << i;
  }
  for (int k = 0; k < 8 && count > 0; ++k) {
    const std::size_t first = random() % count;
    const std::size_t length = random() % (count - first + 1);
    ASSERT_EQ(offsets(text, first, length), std::make_pair(boundaries[first], boundaries[first + length]))
        << "characters " << first << " + " << length;
  }
  ASSERT_EQ(offsets(text, 0, count), std::make_pair(std::size_t{0}, text.size()));
  ASSERT_EQ(offsets(text, count, 0), std::make_pair(text.size(), text.size()));
  ASSERT_EQ(offsets(text, 0, count + 1), std::nullopt);
  ASSERT_EQ(offsets(text, count + 1, 0), std::nullopt);
}

// Code points of every kind that the boundary rules treat apart, several of each.
const std::vector<char32_t>& kinds() {
  static const std::vector<char32_t> codes = {
      'a', 'Z', ' ', '.', '\r', '\n', '\t', 0x7F, 0x85, 0xAD, 0x200B,  // ASCII, controls, format controls
      0xE9, 0x416, 0x4E16, 0xFFFD, 0x10348,                            // plain letters in other scripts
      0x301, 0x308, 0x323, 0x200C, 0xFE0F, 0x1F3FD,                    // Extend (with ZWNJ, VS16, a skin tone)
      0x903, 0x93F, 0xE33,                                             // SpacingMark
      0x200D,                                                          // ZWJ
      0x1F468, 0x1F469, 0x2764, 0x1F600, 0xA9,                         // Extended_Pictographic
      0x1F1EB, 0x1F1F7, 0x1F1E9,                                       // regional indicators
      0x1100, 0x1161, 0x11A8, 0xAC00, 0xAC01,                          // Hangul L, V, T, LV, LVT
      0x600, 0x110BD, 0xD4E,                                           // Prepend
      0xE01, 0xE31, 0xE40,                                             // Thai
      0x915, 0x937, 0x94D, 0x93C, 0x995, 0x9CD, 0xD15, 0xD4D,          // Indic consonants, viramas, a nukta
      0x1B44, 0x11046, 0xA953,                                         // viramas of other scripts
  };
  return codes;
}

TEST(CharacterOffsets, DocumentedExample) {
  EXPECT_EQ(offsets("he\u0301llo", 1, 2), std::make_pair(std::size_t{1}, std::size_t{5}));
  EXPECT_EQ(offsets("", 0, 0), std::make_pair(std::size_t{0}, std::size_t{0}));
  EXPECT_EQ(offsets("", 0, 1), std::nullopt);
  EXPECT_EQ(offsets("ab", UINT64_MAX, UINT64_MAX), std::nullopt);
}

TEST(CharacterOffsets, AgreesWithICUOnRandomShortTexts) {
  std::mt19937 random(29);
  const auto& codes = kinds();
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) text += utf8(codes[random() % codes.size()]);
    SCOPED_TRACE(text);
    expectAgreesWithICU(text, random);
    if (HasFatalFailure()) return;
  }
}

// Emoji sequences, which the walk joins itself: pictographs, ZWJ, skin tones and VS16 among the
// marks that may or may not let a ZWJ join (spacing marks, viramas), text presentation and flags.
TEST(CharacterOffsets, AgreesWithICUOnEmojiSequences) {
  std::mt19937 random(37);
  const std::vector<char32_t> codes = {0x1F468, 0x1F469, 0x1F467, 0x2764, 0xA9,   0x1F3F3, 0x1F600, 0x200D, 0x200D,
                                       0x200D,  0x1F3FD, 0xFE0F,  0xFE0E, 0x301,  0x903,   0x94D,   0x915,  'a',
                                       ' ',     0x1F1EB, 0x1F1F7, 0x600,  0xAC00, 0x1F9D1, 0x1F91D, 0x2640};
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const std::size_t length = random() % 14;
    for (std::size_t i = 0; i < length; ++i) text += utf8(codes[random() % codes.size()]);
    SCOPED_TRACE(text);
    expectAgreesWithICU(text, random);
    if (HasFatalFailure()) return;
  }
}

TEST(CharacterOffsets, AgreesWithICUOnRandomLongTexts) {
  // Long texts exercise the windows ICU reads: mostly ASCII with rare other characters, none at
  // all, stretches without ASCII, and single characters longer than a window.
  std::mt19937 random(31);
  const auto& codes = kinds();
  constexpr unsigned kAsciiPercents[] = {0, 50, 90, 99};
  for (unsigned n = 0; n < 300; ++n) {
    const unsigned asciiPercent = kAsciiPercents[n % 4];
    std::string text;
    while (text.size() < 3000) {
      const auto roll = random() % 100;
      if (roll < asciiPercent) {
        text += static_cast<char>('a' + random() % 26);
      } else if (roll == 99 && n % 3 == 0) {
        // One character of hundreds of bytes: a base, a joiner and a long run of marks, or a long run of
        // prepended marks, or of Hangul jamo.
        constexpr char32_t kRuns[] = {0x301, 0x600, 0x1100};
        const char32_t run = kRuns[random() % 3];
        if (run == 0x301) text += "x\u200D";
        for (unsigned i = 0; i < 100 + random() % 400; ++i) text += utf8(run);
      } else {
        text += utf8(codes[random() % codes.size()]);
      }
    }
    SCOPED_TRACE(testing::Message() << "text " << n);
    expectAgreesWithICU(text, random);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
