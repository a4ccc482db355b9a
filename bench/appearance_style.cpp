// KXStyle::styled beside making the NSString alone, the least that attributed text of the same
// characters can cost: what styled adds is the style's snapshot, the attribute run and the length
// in UTF-16 code units.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench_support.hpp"
#include "Vestiquarion_macOS/appearance/style.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

// Words and blanks in which one character in ten is not ASCII (two, three and four UTF-8 bytes).
const std::string& mixedText(std::size_t size) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[size];
  if (text.empty()) {
    static constexpr const char* kOthers[] = {"\u00E9", "\u0416", "\u4E16", "\u20AC", "\U0001F600"};
    std::mt19937 random(7);
    while (text.size() < size) {
      const auto roll = random() % 100;
      if (roll < 10) {
        text += kOthers[random() % std::size(kOthers)];
      } else {
        text += roll < 25 ? ' ' : static_cast<char>('a' + random() % 26);
      }
    }
  }
  return text;
}

void BM_styled_Library_MixedText(benchmark::State& state) {
  const std::string& text = mixedText(static_cast<std::size_t>(state.range(0)));
  const auto style = std::make_shared<Vestiquarion_macOS::KXStyle>(vq::platform::NSFont::fontWithName("Menlo", 11),
                                                                   vq::platform::NSColor::colorWithRed(1, 0, 0, 1));
  for (auto _ : state) benchmark::DoNotOptimize(style->styled(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_styled_Library_MixedText)->ArgName("bytes")->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_styled_NSStringAlone_MixedText(benchmark::State& state) {
  const std::string& text = mixedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vq::platform::NSString::stringWithUTF8String(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_styled_NSStringAlone_MixedText)->ArgName("bytes")->Arg(64)->Arg(4096)->Arg(1 << 20);

}  // namespace
