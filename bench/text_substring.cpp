// substring beside a direct walk of ICU's character break iterator over the same UTF-8 text, and
// beside utf8proc's grapheme breaks over the decoded code points (its Unicode version is older than
// ICU's, so a text on which the two disagree is reported rather than timed).
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/text/substring.hpp"
#include "bench_support.hpp"
#include "character_walks.hpp"

namespace vq = Vestiquarion_macOS;

using character_walks::characterIterator;
using character_walks::icuSubstring;
using character_walks::utf8procSubstring;

namespace {

constexpr std::size_t kSize = 100 * 1024;

// 100 KiB of ASCII words, blanks, punctuation and line ends.
const std::string& asciiText(unsigned variant) {
  static std::map<unsigned, const std::string*> texts;
  const std::string*& text = texts[variant];
  if (text == nullptr)
    text = [variant] {
      auto* made = new std::string();
      std::mt19937 random(4 + 1000 * variant);
      while (made->size() < kSize) {
        const auto roll = random() % 100;
        made->push_back(roll < 15   ? ' '
                        : roll < 20 ? ".,;!?'"[random() % 6]
                        : roll < 21 ? '\n'
                                    : static_cast<char>('a' + random() % 26));
      }
      return made;
    }();
  return *text;
}

// 100 KiB of words in other scripts, with combining marks, emoji sequences and flags, between blanks.
const std::string& nonASCIIText(unsigned variant) {
  static std::map<unsigned, const std::string*> texts;
  const std::string*& text = texts[variant];
  if (text == nullptr)
    text = [variant] {
      static constexpr const char* kCharacters[] = {"\u0436",
                                                    "\u0438",
                                                    "\u0437",
                                                    "\u043D",
                                                    "\u044C",
                                                    "\u03B1",
                                                    "\u03C9",
                                                    "\u4E16",
                                                    "\u754C",
                                                    "\uD55C",
                                                    "\u00E9",
                                                    "e\u0301",
                                                    "\u0915\u093F",
                                                    "\U0001F600",
                                                    "\U0001F44D\U0001F3FD",
                                                    "\U0001F1EB\U0001F1F7",
                                                    "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                                    "\u00DF"};
      auto* made = new std::string();
      std::mt19937 random(5 + 1000 * variant);
      while (made->size() < kSize) {
        *made += random() % 7 == 0 ? " " : kCharacters[random() % std::size(kCharacters)];
      }
      return made;
    }();
  return *text;
}

// 100 KiB of ASCII words in which one character in ten is another, as in most European text.
const std::string& mixedText(unsigned variant) {
  static std::map<unsigned, const std::string*> texts;
  const std::string*& text = texts[variant];
  if (text == nullptr)
    text = [variant] {
      static constexpr const char* kOthers[] = {"\u00E9", "\u00FC", "\u00DF", "e\u0301", "\u0416", "\U0001F600"};
      auto* made = new std::string();
      std::mt19937 random(6 + 1000 * variant);
      while (made->size() < kSize) {
        const auto roll = random() % 100;
        if (roll < 10) {
          *made += kOthers[random() % std::size(kOthers)];
        } else {
          made->push_back(roll < 25 ? ' ' : static_cast<char>('a' + random() % 26));
        }
      }
      return made;
    }();
  return *text;
}

// 100 KiB of words in which `percent` of the letters carry an accent, half of them precomposed
// (one code point) and half as a letter with a combining mark: the sweep from English to Vietnamese.
const std::string& accentedText(int percent, unsigned variant) {
  static std::map<std::pair<int, unsigned>, std::string> texts;
  std::string& made = texts[{percent, variant}];
  if (!made.empty()) return made;
  static constexpr const char* kAccented[] = {"\u00E9", "\u00FC", "\u00E0", "\u00F1", "\u00E7", "\u1EC7",
                                              "e\u0301", "o\u0308", "a\u0300", "u\u0323\u0302", "c\u030C"};
  std::mt19937 random(static_cast<std::mt19937::result_type>(7 + percent) + 1000 * variant);
  while (made.size() < kSize) {
    if (random() % 6 == 0) {
      made.push_back(' ');
    } else if (static_cast<int>(random() % 100) < percent) {
      made += kAccented[random() % std::size(kAccented)];
    } else {
      made.push_back(static_cast<char>('a' + random() % 26));
    }
  }
  return made;
}

// 100 KiB of Korean: words of one to four Hangul syllables between blanks.
const std::string& koreanText(unsigned variant) {
  static std::map<unsigned, const std::string*> texts;
  const std::string*& text = texts[variant];
  if (text == nullptr)
    text = [variant] {
      static constexpr const char* kSyllables[] = {"\uD55C", "\uAD6D", "\uC5B4", "\uD14D", "\uC2A4",
                                                   "\uD2B8", "\uC785", "\uB2C8", "\uB2E4", "\uAC01"};
      auto* made = new std::string();
      std::mt19937 random(8 + 1000 * variant);
      while (made->size() < kSize) {
        for (auto n = 1 + random() % 4; n > 0; --n) *made += kSyllables[random() % std::size(kSyllables)];
        made->push_back(' ');
      }
      return made;
    }();
  return *text;
}

std::int64_t characterCount(const std::string& text) {
  auto iterator = characterIterator();
  UText utext = UTEXT_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
  iterator->setText(&utext, status);
  std::int64_t count = 0;
  while (iterator->next() != icu::BreakIterator::DONE) ++count;
  utext_close(&utext);
  return count;
}

// The middle half of the text, so that both walks cover three quarters of it.
vq::platform::NSRange middleHalf(const std::string& text) {
  const std::int64_t count = characterCount(text);
  return vq::platform::NSMakeRange(count / 4, count / 2);
}

// Each benchmark cycles through a few texts of its kind (and the middle half of each), so that no
// walk is timed on a text it has just walked.
constexpr unsigned kVariants = 4;

struct Input {
  const std::string* text;
  vq::platform::NSRange range;
};

template <class Texts>
std::vector<Input> inputsOf(Texts texts) {
  std::vector<Input> inputs;
  for (unsigned variant = 0; variant < kVariants; ++variant) {
    const std::string& text = texts(variant);
    inputs.push_back({&text, middleHalf(text)});
  }
  return inputs;
}

// Runs `walk(text, range)` over the inputs in turn, after checking that it gives what substring does.
template <class Texts, class Walk>
void walkBenchmark(benchmark::State& state, Texts texts, Walk walk) {
  const std::vector<Input> inputs = inputsOf(texts);
  for (const Input& input : inputs) {
    if (walk(*input.text, input.range) != Vestiquarion_macOS::substring(*input.text, input.range)) {
      state.SkipWithError("the walk and substring disagree");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Input& input = inputs[i++ % kVariants];
    benchmark::DoNotOptimize(walk(*input.text, input.range));
  }
  countBytes(state, inputs.front().text->size());
}

template <class Texts>
void substringBenchmark(benchmark::State& state, Texts texts) {
  walkBenchmark(state, texts, [](const std::string& text, vq::platform::NSRange range) {
    return Vestiquarion_macOS::substring(text, range);
  });
}

template <class Texts>
void icuWalkBenchmark(benchmark::State& state, Texts texts) {
  auto iterator = characterIterator();
  if (!iterator) {
    state.SkipWithError("ICU has no character break iterator");
    return;
  }
  walkBenchmark(state, texts, [&iterator](const std::string& text, vq::platform::NSRange range) {
    return icuSubstring(*iterator, text, range.location, range.length);
  });
}

template <class Texts>
void utf8procBenchmark(benchmark::State& state, Texts texts) {
  walkBenchmark(state, texts, [](const std::string& text, vq::platform::NSRange range) {
    return utf8procSubstring(text, range.location, range.length);
  });
}

// The texts of one accent density.
auto accentedTexts(const benchmark::State& state) {
  return [percent = static_cast<int>(state.range(0))](unsigned variant) -> const std::string& {
    return accentedText(percent, variant);
  };
}

void BM_substring_Utf8proc_ASCII(benchmark::State& state) { utf8procBenchmark(state, asciiText); }
BENCHMARK(BM_substring_Utf8proc_ASCII);
void BM_substring_Utf8proc_Mixed(benchmark::State& state) { utf8procBenchmark(state, mixedText); }
BENCHMARK(BM_substring_Utf8proc_Mixed);
void BM_substring_Utf8proc_NonASCII(benchmark::State& state) { utf8procBenchmark(state, nonASCIIText); }
BENCHMARK(BM_substring_Utf8proc_NonASCII);
void BM_substring_Utf8proc_Korean(benchmark::State& state) { utf8procBenchmark(state, koreanText); }
BENCHMARK(BM_substring_Utf8proc_Korean);
void BM_substring_Utf8proc_Accents(benchmark::State& state) { utf8procBenchmark(state, accentedTexts(state)); }

void BM_SubstringASCII(benchmark::State& state) { substringBenchmark(state, asciiText); }
BENCHMARK(BM_SubstringASCII);

void BM_IcuWalkASCII(benchmark::State& state) { icuWalkBenchmark(state, asciiText); }
BENCHMARK(BM_IcuWalkASCII);

void BM_SubstringMixed(benchmark::State& state) { substringBenchmark(state, mixedText); }
BENCHMARK(BM_SubstringMixed);

void BM_IcuWalkMixed(benchmark::State& state) { icuWalkBenchmark(state, mixedText); }
BENCHMARK(BM_IcuWalkMixed);

void BM_SubstringNonASCII(benchmark::State& state) { substringBenchmark(state, nonASCIIText); }
BENCHMARK(BM_SubstringNonASCII);

void BM_IcuWalkNonASCII(benchmark::State& state) { icuWalkBenchmark(state, nonASCIIText); }
BENCHMARK(BM_IcuWalkNonASCII);

void BM_SubstringKorean(benchmark::State& state) { substringBenchmark(state, koreanText); }
BENCHMARK(BM_SubstringKorean);

void BM_IcuWalkKorean(benchmark::State& state) { icuWalkBenchmark(state, koreanText); }
BENCHMARK(BM_IcuWalkKorean);

// The sweep over accent density, in percent of the letters.
void accentDensities(benchmark::internal::Benchmark* benchmark) {
  for (int percent : {0, 1, 3, 10, 30, 60, 100}) benchmark->Arg(percent);
}

void BM_SubstringAccents(benchmark::State& state) { substringBenchmark(state, accentedTexts(state)); }
BENCHMARK(BM_SubstringAccents)->Apply(accentDensities);

void BM_IcuWalkAccents(benchmark::State& state) { icuWalkBenchmark(state, accentedTexts(state)); }
BENCHMARK(BM_IcuWalkAccents)->Apply(accentDensities);

BENCHMARK(BM_substring_Utf8proc_Accents)->Apply(accentDensities);

// The first walk in a fresh process, which pays for what each builds or loads on first use: the
// time that the first-use program measures around one walk of a short text, run anew each iteration.
void firstUseBenchmark(benchmark::State& state, const char* who) {
  for (auto _ : state) {
    const std::string command = std::string(VESTIQUARION_FIRST_USE_PROGRAM) + " " + who;
    std::FILE* output = ::popen(command.c_str(), "r");
    long long nanoseconds = -1;
    if (output == nullptr || std::fscanf(output, "%lld", &nanoseconds) != 1 || ::pclose(output) != 0 ||
        nanoseconds < 0) {
      state.SkipWithError("the first-use program failed");
      return;
    }
    state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
  }
}

void BM_substringFirstUse_Library(benchmark::State& state) { firstUseBenchmark(state, "Library"); }
BENCHMARK(BM_substringFirstUse_Library)->UseManualTime()->Iterations(10);
void BM_substringFirstUse_IcuWalk(benchmark::State& state) { firstUseBenchmark(state, "IcuWalk"); }
BENCHMARK(BM_substringFirstUse_IcuWalk)->UseManualTime()->Iterations(10);
void BM_substringFirstUse_Utf8proc(benchmark::State& state) { firstUseBenchmark(state, "Utf8proc"); }
BENCHMARK(BM_substringFirstUse_Utf8proc)->UseManualTime()->Iterations(10);

}  // namespace
