// urlEscaped and encodedForOAuth beside libcurl's curl_easy_escape, which keeps the same unreserved
// characters as the OAuth form.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <random>
#include <string>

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

void BM_EncodedForOAuth(benchmark::State& state) {
  const std::string& text = mixedText();
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::encodedForOAuth(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_EncodedForOAuth);

void BM_UrlEscaped(benchmark::State& state) {
  const std::string& text = mixedText();
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::urlEscaped(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_UrlEscaped);

void BM_CurlEasyEscape(benchmark::State& state) {
  const std::string& text = mixedText();
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(escaped);
    curl_free(escaped);
  }
  curl_easy_cleanup(curl);
  countBytes(state, text.size());
}
BENCHMARK(BM_CurlEasyEscape);

}  // namespace
