// substring beside a direct walk of ICU's character break iterator over the same UTF-8 text, and
// beside utf8proc's grapheme breaks over the decoded code points (its Unicode version is older than
// ICU's, so a text on which the two disagree is reported rather than timed).
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <utf8proc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "bench_support.hpp"
#include "Vestiquarion_macOS/text/substring.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

constexpr std::size_t kSize = 100 * 1024;

// 100 KiB of ASCII words, blanks, punctuation and line ends.
const std::string& asciiText() {
  static const std::string* const text = [] {
    auto* made = new std::string();
    std::mt19937 random(4);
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
const std::string& nonASCIIText() {
  static const std::string* const text = [] {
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
    std::mt19937 random(5);
    while (made->size() < kSize) {
      *made += random() % 7 == 0 ? " " : kCharacters[random() % std::size(kCharacters)];
    }
    return made;
  }();
  return *text;
}

// 100 KiB of ASCII words in which one character in ten is another, as in most European text.
const std::string& mixedText() {
  static const std::string* const text = [] {
    static constexpr const char* kOthers[] = {"\u00E9", "\u00FC", "\u00DF", "e\u0301", "\u0416", "\U0001F600"};
    auto* made = new std::string();
    std::mt19937 random(6);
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
const std::string& accentedText(int percent) {
  static std::map<int, std::string> texts;
  std::string& made = texts[percent];
  if (!made.empty()) return made;
  static constexpr const char* kAccented[] = {"\u00E9", "\u00FC", "\u00E0", "\u00F1", "\u00E7", "\u1EC7",
                                              "e\u0301", "o\u0308", "a\u0300", "u\u0323\u0302", "c\u030C"};
  std::mt19937 random(static_cast<std::mt19937::result_type>(7 + percent));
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
const std::string& koreanText() {
  static const std::string* const text = [] {
    static constexpr const char* kSyllables[] = {"\uD55C", "\uAD6D", "\uC5B4", "\uD14D", "\uC2A4",
                                                 "\uD2B8", "\uC785", "\uB2C8", "\uB2E4", "\uAC01"};
    auto* made = new std::string();
    std::mt19937 random(8);
    while (made->size() < kSize) {
      for (auto n = 1 + random() % 4; n > 0; --n) *made += kSyllables[random() % std::size(kSyllables)];
      made->push_back(' ');
    }
    return made;
  }();
  return *text;
}

std::unique_ptr<icu::BreakIterator> characterIterator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  return U_SUCCESS(status) ? std::move(iterator) : nullptr;
}

// Characters [location, location + length) found by walking the iterator from the start.
std::optional<std::string> icuSubstring(icu::BreakIterator& iterator, const std::string& text, std::int64_t location,
                                        std::int64_t length) {
  UText utext = UTEXT_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
  iterator.setText(&utext, status);
  std::int32_t start = iterator.first();
  for (std::int64_t i = 0; i < location && start != icu::BreakIterator::DONE; ++i) start = iterator.next();
  std::int32_t end = start;
  for (std::int64_t i = 0; i < length && end != icu::BreakIterator::DONE; ++i) end = iterator.next();
  utext_close(&utext);
  if (U_FAILURE(status) || end == icu::BreakIterator::DONE) return std::nullopt;
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Characters [location, location + length) found by utf8proc, code point by code point.
std::optional<std::string> utf8procSubstring(const std::string& text, std::int64_t location, std::int64_t length) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = -1;
  std::int64_t characters = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  bool started = location == 0;
  utf8proc_ssize_t at = 0;
  while (at < size) {
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t step = utf8proc_iterate(bytes + at, size - at, &code);
    if (step <= 0) return std::nullopt;
    if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, code, &state)) {
      ++characters;
      if (characters == location) {
        start = static_cast<std::size_t>(at);
        started = true;
      }
      if (characters == location + length) {
        end = static_cast<std::size_t>(at);
        return text.substr(start, end - start);
      }
    }
    previous = code;
    at += step;
  }
  if (previous >= 0) ++characters;
  if (!started || characters < location + length) return std::nullopt;
  return text.substr(start);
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

void substringBenchmark(benchmark::State& state, const std::string& text) {
  const vq::platform::NSRange range = middleHalf(text);
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::substring(text, range));
  countBytes(state, text.size());
}

void icuWalkBenchmark(benchmark::State& state, const std::string& text) {
  const vq::platform::NSRange range = middleHalf(text);
  auto iterator = characterIterator();
  if (!iterator ||
      icuSubstring(*iterator, text, range.location, range.length) != Vestiquarion_macOS::substring(text, range)) {
    state.SkipWithError("the ICU walk and substring disagree");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(icuSubstring(*iterator, text, range.location, range.length));
  countBytes(state, text.size());
}

void utf8procBenchmark(benchmark::State& state, const std::string& text) {
  const vq::platform::NSRange range = middleHalf(text);
  if (utf8procSubstring(text, range.location, range.length) != Vestiquarion_macOS::substring(text, range)) {
    state.SkipWithError("utf8proc and substring disagree");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(utf8procSubstring(text, range.location, range.length));
  countBytes(state, text.size());
}

void BM_substring_Utf8proc_ASCII(benchmark::State& state) { utf8procBenchmark(state, asciiText()); }
BENCHMARK(BM_substring_Utf8proc_ASCII);
void BM_substring_Utf8proc_Mixed(benchmark::State& state) { utf8procBenchmark(state, mixedText()); }
BENCHMARK(BM_substring_Utf8proc_Mixed);
void BM_substring_Utf8proc_NonASCII(benchmark::State& state) { utf8procBenchmark(state, nonASCIIText()); }
BENCHMARK(BM_substring_Utf8proc_NonASCII);
void BM_substring_Utf8proc_Korean(benchmark::State& state) { utf8procBenchmark(state, koreanText()); }
BENCHMARK(BM_substring_Utf8proc_Korean);
void BM_substring_Utf8proc_Accents(benchmark::State& state) {
  utf8procBenchmark(state, accentedText(static_cast<int>(state.range(0))));
}

void BM_SubstringASCII(benchmark::State& state) { substringBenchmark(state, asciiText()); }
BENCHMARK(BM_SubstringASCII);

void BM_IcuWalkASCII(benchmark::State& state) { icuWalkBenchmark(state, asciiText()); }
BENCHMARK(BM_IcuWalkASCII);

void BM_SubstringMixed(benchmark::State& state) { substringBenchmark(state, mixedText()); }
BENCHMARK(BM_SubstringMixed);

void BM_IcuWalkMixed(benchmark::State& state) { icuWalkBenchmark(state, mixedText()); }
BENCHMARK(BM_IcuWalkMixed);

void BM_SubstringNonASCII(benchmark::State& state) { substringBenchmark(state, nonASCIIText()); }
BENCHMARK(BM_SubstringNonASCII);

void BM_IcuWalkNonASCII(benchmark::State& state) { icuWalkBenchmark(state, nonASCIIText()); }
BENCHMARK(BM_IcuWalkNonASCII);

void BM_SubstringKorean(benchmark::State& state) { substringBenchmark(state, koreanText()); }
BENCHMARK(BM_SubstringKorean);

void BM_IcuWalkKorean(benchmark::State& state) { icuWalkBenchmark(state, koreanText()); }
BENCHMARK(BM_IcuWalkKorean);

// The sweep over accent density, in percent of the letters.
void accentDensities(benchmark::internal::Benchmark* benchmark) {
  for (int percent : {0, 1, 3, 10, 30, 60, 100}) benchmark->Arg(percent);
}

void BM_SubstringAccents(benchmark::State& state) {
  substringBenchmark(state, accentedText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SubstringAccents)->Apply(accentDensities);

void BM_IcuWalkAccents(benchmark::State& state) {
  icuWalkBenchmark(state, accentedText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_IcuWalkAccents)->Apply(accentDensities);

BENCHMARK(BM_substring_Utf8proc_Accents)->Apply(accentDensities);

}  // namespace
