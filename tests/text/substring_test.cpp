#include "Vestiquarion_macOS/text/substring.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sanitizers.hpp"
#include "support/utf8_encoding.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::subscript;
using Vestiquarion_macOS::substring;
using Vestiquarion_macOS::to_s;
using vq::platform::NSMakeRange;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::string joined(const std::vector<std::string>& characters, std::size_t first, std::size_t count) {
  std::string text;
  for (std::size_t i = first; i < first + count; ++i) text += characters[i];
  return text;
}

// Checks every range of a text made of the given characters against the characters themselves.
void expectCharacters(const std::vector<std::string>& characters, const std::string& context = {}) {
  const std::string text = joined(characters, 0, characters.size());
  SCOPED_TRACE(context.empty() ? text : context);
  const auto n = static_cast<std::int64_t>(characters.size());
  for (std::int64_t lower = 0; lower < n; ++lower) {
    for (std::int64_t upper = lower; upper < n; ++upper) {
      EXPECT_EQ(subscript(text, lower, upper),
                joined(characters, static_cast<std::size_t>(lower), static_cast<std::size_t>(upper - lower + 1)))
          << lower << "..." << upper;
    }
  }
  for (std::int64_t location = 0; location <= n; ++location) {
    for (std::int64_t length = 0; location + length <= n; ++length) {
      EXPECT_EQ(substring(text, NSMakeRange(location, length)),
                joined(characters, static_cast<std::size_t>(location), static_cast<std::size_t>(length)))
          << "{" << location << ", " << length << "}";
    }
  }
  EXPECT_EQ(subscript(text, 0, n), std::nullopt);
  EXPECT_EQ(subscript(text, n, n), std::nullopt);
  EXPECT_EQ(substring(text, NSMakeRange(0, n + 1)), std::nullopt);
  EXPECT_EQ(substring(text, NSMakeRange(n + 1, 0)), std::nullopt);
}

TEST(Subscript, ClosedRangesOfHello) {
  struct Case {
    std::int64_t lower, upper;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {1, 3, "ell"},
      {0, 0, "h"},
      {0, 4, "hello"},
      {4, 4, "o"},
      {0, 5, std::nullopt},
      {5, 5, std::nullopt},
      {3, 2, std::nullopt},
      {-1, 2, std::nullopt},
      {0, kMax, std::nullopt},
      {kMin, kMax, std::nullopt},
      {kMax, kMax, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << "..." << c.upper);
    EXPECT_EQ(subscript("hello", c.lower, c.upper), c.expected);
  }
  EXPECT_EQ(subscript("", 0, 0), std::nullopt);
}

TEST(Substring, RangesOfHello) {
  struct Case {
    std::int64_t location, length;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {1, 3, "ell"},
      {0, 0, ""},
      {5, 0, ""},
      {0, 5, "hello"},
      {6, 0, std::nullopt},
      {-1, 2, std::nullopt},
      {2, 4, std::nullopt},
      {3, -5, std::nullopt},    // the end is negative
      {5, -2, std::nullopt},    // a negative length
      {kMax, 1, std::nullopt},  // the end overflows
      {1, kMax, std::nullopt},
      {kMin, kMax, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "{" << c.location << ", " << c.length << "}");
    EXPECT_EQ(substring("hello", NSMakeRange(c.location, c.length)), c.expected);
  }
  EXPECT_EQ(substring("", NSMakeRange(0, 0)), "");
  EXPECT_EQ(substring("", NSMakeRange(0, 1)), std::nullopt);
}

TEST(Substring, BoundsAreCharactersNotBytes) {
  // Six bytes, five characters: a range that fits the bytes but not the characters is absent.
  EXPECT_EQ(substring("h\u00E9llo", NSMakeRange(0, 5)), "h\u00E9llo");
  EXPECT_EQ(substring("h\u00E9llo", NSMakeRange(5, 0)), "");
  EXPECT_EQ(substring("h\u00E9llo", NSMakeRange(0, 6)), std::nullopt);
  EXPECT_EQ(substring("h\u00E9llo", NSMakeRange(6, 0)), std::nullopt);
  EXPECT_EQ(subscript("h\u00E9llo", 1, 1), "\u00E9");
  EXPECT_EQ(subscript("h\u00E9llo", 5, 5), std::nullopt);
}

TEST(Subscript, Graphemes) {
  const std::vector<std::vector<std::string>> texts = {
      {"e\u0301"},                                                     // one character of two code points
      {"e\u0301", "t", "e\u0301"},                                     // combining marks
      {"a\u0308\u0301\u0323", "b"},                                    // several marks on one letter
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "!"},             // a ZWJ family
      {"\U0001F44D\U0001F3FD", "\U0001F44D"},                          // an emoji with a skin tone
      {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA", "\U0001F1EF"},  // two flags and a lone indicator
      {"\u1100\u1161\u11A8", "\uAC00", "\uD55C"},                      // Hangul: jamo, LV, LVT
      {"a", "\r\n", "b"},                                              // CR LF in ASCII text
      {"\r\n", "\n", "\r", "\r", "x", "\n", "\r"},
      {"\u00E9", "\r\n", "\u00E9"},  // CR LF beside other characters
      {"\r\n", "\u0301"},            // a mark after LF stands alone
      {"\u0600a", "b"},              // a prepended mark takes the next ASCII letter
      {"\u0915\u093F", "x"},         // a spacing mark
      {"x"},
      {"\U0001F600"},
  };
  for (const auto& characters : texts) expectCharacters(characters);
}

TEST(Subscript, ManyCharacters) {
  // Long ASCII runs, CR LF at every offset of the eight-byte steps, and other characters between.
  std::vector<std::string> characters;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < i % 11; ++j) characters.push_back(std::string(1, static_cast<char>('a' + j)));
    characters.push_back(i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "o\u0308" : "\U0001F1E8\U0001F1ED");
  }
  const std::string text = joined(characters, 0, characters.size());
  const auto n = static_cast<std::int64_t>(characters.size());
  for (std::int64_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(subscript(text, i, i), characters[static_cast<std::size_t>(i)]);
    EXPECT_EQ(substring(text, NSMakeRange(i, n - i)),
              joined(characters, static_cast<std::size_t>(i), static_cast<std::size_t>(n - i)));
  }
  EXPECT_EQ(substring(text, NSMakeRange(0, n + 1)), std::nullopt);

  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> line(40, "x");
    line[static_cast<std::size_t>(i)] = "\r\n";
    SCOPED_TRACE(i);
    EXPECT_EQ(subscript(joined(line, 0, 40), i, i), "\r\n");
    EXPECT_EQ(substring(joined(line, 0, 40), NSMakeRange(0, 40)), joined(line, 0, 40));
    EXPECT_EQ(substring(joined(line, 0, 40), NSMakeRange(0, 41)), std::nullopt);
  }
}

TEST(Subscript, IllFormedTextIsCutRepaired) {
  EXPECT_EQ(subscript("a\xFFz", 1, 1), "\uFFFD");
  EXPECT_EQ(subscript("a\xFFz", 0, 2), "a\uFFFDz");
  EXPECT_EQ(substring("\xE2\x82o\xCC", NSMakeRange(0, 3)), "\uFFFDo\uFFFD");
  EXPECT_EQ(subscript("\xC0\xAF", 1, 1), "\uFFFD");
}

// Code points written as hexadecimal, each cluster's code points joined by "×" and clusters by "÷",
// as in the conformance data of Unicode Standard Annex #29.
std::vector<std::string> clustersOf(const std::string& line) {
  std::vector<std::string> clusters;
  std::istringstream in(line);
  std::string token;
  while (in >> token) {
    if (token == "\u00F7") {
      clusters.emplace_back();
    } else if (token != "\u00D7") {
      const auto code = static_cast<char32_t>(std::stoul(token, nullptr, 16));
      appendUTF8(clusters.back(), code);
    }
  }
  clusters.pop_back();  // the "÷" after the last cluster
  return clusters;
}

TEST(Subscript, AgreesWithTheUnicodeConformanceData) {
  // The Debian package unicode-data carries the file (Unicode 15.0, ICU 72's version).
  std::ifstream file("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
  if (!file) GTEST_SKIP() << "GraphemeBreakTest.txt not installed (Debian package unicode-data)";
  std::string line;
  int cases = 0;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    if (line.find("\u00F7") == std::string::npos) continue;
    std::vector<std::string> clusters = clustersOf(line);
    expectCharacters(clusters, line);
    // The same clusters between ASCII: controls break on both sides whatever they touch.
    clusters.insert(clusters.begin(), {"a", "b", "\x01"});
    clusters.insert(clusters.end(), {"\x01", "y", "z"});
    expectCharacters(clusters, "ASCII around " + line);
    ++cases;
  }
  EXPECT_GT(cases, 500);
}

// A text of more than 2^31 bytes: ASCII, with characters of every kind beyond the 32-bit offsets
// that ICU reads, some of them across offset 2^31 - 1. Built once; it takes 2 GiB.
struct LargeText {
  std::string text;
  std::vector<std::string> others;     // the characters that are not ASCII, in order
  std::vector<std::int64_t> positions;  // their character positions
  std::int64_t count = 0;

  void ascii(std::size_t bytes) {
    text.append(bytes, 'a');
    count += static_cast<std::int64_t>(bytes);
  }
  void other(const std::string& character) {
    others.push_back(character);
    positions.push_back(count++);
    text += character;
  }
};

const LargeText& largeText() {
  static const LargeText* const large = [] {
    auto* made = new LargeText();
    constexpr std::size_t kEnd = (std::size_t{1} << 31) + (std::size_t{1} << 20);
    made->text.reserve(kEnd + 4096);
    made->ascii((std::size_t{1} << 31) - 1000);
    made->other("\u00E9");
    made->other("e\u0301\u0323");
    made->ascii(1);
    // Hangul without ASCII between, up to offset 2^31 - 92.
    for (int i = 0; i < 300; ++i) made->other("\uAC01");
    // One character of 600 bytes that ICU has to end, across offset 2^31 - 1.
    std::string longCharacter = "x\u200D";
    for (int i = 0; i < 300; ++i) longCharacter += "\u0301";
    made->other(longCharacter);
    made->ascii(10);
    for (const char* character : {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1EB\U0001F1F7",
                                  "\u0915\u094D\u0937", "\u0600a", "\u1100\u1161\u11A8", "o\u0308"}) {
      made->ascii(3);
      made->other(character);
    }
    made->ascii(kEnd - made->text.size());
    made->other("\U0001F1E9\U0001F1EA");
    return made;
  }();
  return *large;
}

TEST(Substring, TextsOfMoreThanTwoGiB) {
  if (vq::test::kSanitizerAllocator) GTEST_SKIP() << "2 GiB of text is too much for a sanitizer build";
  const LargeText& large = largeText();
  ASSERT_GT(large.text.size(), std::size_t{1} << 31);
  const std::int64_t first = large.positions.front();
  const std::size_t firstByte = (std::size_t{1} << 31) - 1000;
  // One walk across all of them: each must count as one character for the cut to end where it does.
  EXPECT_EQ(substring(large.text, NSMakeRange(first, large.count - first)), large.text.substr(firstByte));
  for (std::size_t i : {std::size_t{302}, large.others.size() - 5, large.others.size() - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(subscript(large.text, large.positions[i], large.positions[i]), large.others[i]);
  }
  EXPECT_EQ(substring(large.text, NSMakeRange(large.count, 0)), "");
  EXPECT_EQ(substring(large.text, NSMakeRange(large.count - 1, 2)), std::nullopt);
}

TEST(SubstringConcurrency, ThreadsWalkAtOnce) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "e\u0301\U0001F1E8\U0001F1ED\uAC00";
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (substring(text, NSMakeRange(3 * i, 3)) != "e\u0301\U0001F1E8\U0001F1ED\uAC00") ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : failures) EXPECT_EQ(count, 0);
}

TEST(ToS, PlatformDescriptionOfTheRange) {
  EXPECT_EQ(to_s(NSMakeRange(1, 3)), "NSRange: {1, 3}");
  EXPECT_EQ(to_s(NSMakeRange(0, 0)), "NSRange: {0, 0}");
  EXPECT_EQ(to_s(NSMakeRange(-1, kMin)), "NSRange: {-1, -9223372036854775808}");
  EXPECT_EQ(to_s(NSMakeRange(kMax, 7)), "NSRange: {9223372036854775807, 7}");
}

}  // namespace
