// KXStyle::styled beside the same work written by hand: a snapshot of the style's text-keyed entries
// as an immutable dictionary, and attributed text of the characters with it. Making the NSString
// alone is the least that attributed text of the same characters can cost (a lower bound, shown as
// the naive form).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/appearance/style.hpp"
#include "Vestiquarion_macOS/platform/appkit.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "bench_support.hpp"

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

void BM_styled_HandEquivalent_MixedText(benchmark::State& state) {
  const std::string& text = mixedText(static_cast<std::size_t>(state.range(0)));
  const auto style = std::make_shared<Vestiquarion_macOS::KXStyle>(vq::platform::NSFont::fontWithName("Menlo", 11),
                                                                   vq::platform::NSColor::colorWithRed(1, 0, 0, 1));
  const auto attributed = [&] {
    const auto dictionary = style->style();
    std::vector<vq::platform::NSDictionary::Entry> entries;
    entries.reserve(dictionary->count());
    for (const auto& entry : *dictionary) {
      if (vq::platform::objectAs<const vq::platform::NSString>(entry.first.get()) != nullptr) entries.push_back(entry);
    }
    return vq::platform::make<vq::platform::NSAttributedString>(
        text, vq::platform::make<vq::platform::NSDictionary>(std::move(entries)));
  };
  if (!attributed()->isEqual(style->styled(text).get())) {
    state.SkipWithError("the attributed texts differ");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(attributed());
  countBytes(state, text.size());
}
BENCHMARK(BM_styled_HandEquivalent_MixedText)->ArgName("bytes")->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_styled_NaiveNSStringAlone_MixedText(benchmark::State& state) {
  const std::string& text = mixedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vq::platform::NSString::stringWithUTF8String(text));
  countBytes(state, text.size());
}
BENCHMARK(BM_styled_NaiveNSStringAlone_MixedText)->ArgName("bytes")->Arg(64)->Arg(4096)->Arg(1 << 20);

}  // namespace
