// encodedForOAuth beside libcurl's curl_easy_escape, which keeps the same unreserved characters, and
// urlEscaped beside 256-entry table loops that escape the same 19 characters, byte by byte or
// appending each run of bytes to keep whole. Each peer's output is checked byte for byte against
// the library's before it is timed.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "bench_support.hpp"
#include "Vestiquarion_macOS/text/percent_encoding.hpp"

namespace {

constexpr std::size_t kMiB = 1 << 20;

// 1 MiB of words, blanks and punctuation in which one character in ten is not ASCII.
const std::string& mixedText() {
  static const std::string* const text = [] {
    static constexpr const char* kOthers[] = {"\u00E9", "\u00FC", "\u00DF", "\u00F1",     "\u0416",
                                              "\u03A9", "\u4E16", "\u754C", "\U0001F600", "\u20AC"};
    static constexpr char kPunctuation[] = ".,;:!?'\"()-/&=+%#@";
    auto* made = new std::string();
    std::mt19937 random(3);
    while (made->size() < kMiB) {
      const auto roll = random() % 100;
      if (roll < 10) {
        *made += kOthers[random() % std::size(kOthers)];
      } else if (roll < 25) {
        *made += ' ';
      } else if (roll < 32) {
        *made += kPunctuation[random() % (sizeof kPunctuation - 1)];
      } else {
        *made += static_cast<char>((roll % 2 ? 'a' : 'A') + random() % 26);
      }
    }
    return made;
  }();
  return *text;
}

// 1 MiB of letters in which the given percentage of the characters are among the 19 that urlEscaped
// escapes.
const std::string& reservedText(int percent) {
  static std::map<int, std::string> texts;
  std::string& text = texts[percent];
  if (text.empty()) {
    static constexpr char kReserved[] = "!*'();:@&=+$,/?%#[]";
    std::mt19937 random(static_cast<unsigned>(percent) + 11);
    while (text.size() < kMiB) {
      text += static_cast<int>(random() % 100) < percent ? kReserved[random() % (sizeof kReserved - 1)]
                                                         : static_cast<char>('a' + random() % 26);
    }
  }
  return text;
}

// Whether urlEscaped escapes the byte: the characters of "!*'();:@&=+$,/?%#[]"; and hex digits.
constexpr auto kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (const char c : std::string_view("!*'();:@&=+$,/?%#[]")) escaped[static_cast<unsigned char>(c)] = true;
  return escaped;
}();
constexpr char kDigits[] = "0123456789ABCDEF";

// Escapes exactly those characters as %XX, byte by byte from the table.
std::string tableEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (kEscaped[byte]) {
      const char escape[3] = {'%', kDigits[byte >> 4], kDigits[byte & 0x0F]};
      out.append(escape, 3);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The same escapes, with each run of bytes to keep found by the table and appended whole.
std::string tableRunsEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!kEscaped[byte]) continue;
    out.append(text, run, i - run);
    const char escape[3] = {'%', kDigits[byte >> 4], kDigits[byte & 0x0F]};
    out.append(escape, 3);
    run = i + 1;
  }
  out.append(text, run, text.size() - run);
  return out;
}

std::string curlEscaped(CURL* curl, const std::string& text) {
  char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

void BM_encodedForOAuth_Library(benchmark::State& state) {
  const std::string& text = mixedText();
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::encodedForOAuth(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_encodedForOAuth_Library);

void BM_encodedForOAuth_CurlEasyEscape(benchmark::State& state) {
  const std::string& text = mixedText();
  CURL* curl = curl_easy_init();
  if (curlEscaped(curl, text) != Vestiquarion_macOS::encodedForOAuth(text)) state.SkipWithError("the outputs differ");
  for (auto _ : state) {
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(escaped);
    curl_free(escaped);
  }
  curl_easy_cleanup(curl);
  countBytes(state, text.size());
}
BENCHMARK(BM_encodedForOAuth_CurlEasyEscape);

void BM_urlEscaped_Library(benchmark::State& state) {
  const std::string& text = mixedText();
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::urlEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_urlEscaped_Library);

void BM_urlEscaped_TableLoop(benchmark::State& state) {
  const std::string& text = mixedText();
  if (tableEscaped(text) != Vestiquarion_macOS::urlEscaped(text)) state.SkipWithError("the outputs differ");
  for (auto _ : state) benchmark::DoNotOptimize(tableEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_urlEscaped_TableLoop);

// The argument is the percentage of characters to escape.
void BM_urlEscaped_Library_Reserved(benchmark::State& state) {
  const std::string& text = reservedText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::urlEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_urlEscaped_Library_Reserved)->ArgName("percent")->Arg(0)->Arg(10)->Arg(50)->Arg(100);

void BM_urlEscaped_TableLoop_Reserved(benchmark::State& state) {
  const std::string& text = reservedText(static_cast<int>(state.range(0)));
  if (tableEscaped(text) != Vestiquarion_macOS::urlEscaped(text)) state.SkipWithError("the outputs differ");
  for (auto _ : state) benchmark::DoNotOptimize(tableEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_urlEscaped_TableLoop_Reserved)->ArgName("percent")->Arg(0)->Arg(10)->Arg(50)->Arg(100);

void BM_urlEscaped_TableRunsLoop_Reserved(benchmark::State& state) {
  const std::string& text = reservedText(static_cast<int>(state.range(0)));
  if (tableRunsEscaped(text) != Vestiquarion_macOS::urlEscaped(text)) state.SkipWithError("the outputs differ");
  for (auto _ : state) benchmark::DoNotOptimize(tableRunsEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_urlEscaped_TableRunsLoop_Reserved)->ArgName("percent")->Arg(0)->Arg(10)->Arg(50)->Arg(100);

void BM_urlEscaped_TableRunsLoop(benchmark::State& state) {
  const std::string& text = mixedText();
  if (tableRunsEscaped(text) != Vestiquarion_macOS::urlEscaped(text)) state.SkipWithError("the outputs differ");
  for (auto _ : state) benchmark::DoNotOptimize(tableRunsEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_urlEscaped_TableRunsLoop);

}  // namespace
