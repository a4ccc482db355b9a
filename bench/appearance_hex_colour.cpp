// initWithRgb on six hex digits beside std::from_chars making the same colour (the same work), and
// from_chars making only the four components, which leaves out the colour object the initialiser
// has to return. Cycles over 1,024 random colours.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/appearance/hex_colour.hpp"
#include "Vestiquarion_macOS/platform/appkit.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

// Built on the first call and kept for the life of the process. The fixed seed gives all three
// benchmarks the same texts in the same order.
const std::vector<std::string>& colourTexts() {
  static const auto* const made = [] {
    auto* result = new std::vector<std::string>();
    std::mt19937 random(10);
    constexpr char kDigits[] = "0123456789abcdefABCDEF";
    for (int i = 0; i < 1024; ++i) {
      std::string text;
      // 22 counts the digits in both cases and leaves out the array's terminating null.
      for (int digit = 0; digit < 6; ++digit) text += kDigits[random() % 22];
      result->push_back(text);
    }
    return result;
  }();
  return *made;
}

using Components = std::array<double, 4>;

std::optional<Components> fromCharsComponents(const std::string& text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops at the first character that is not a hex digit without reporting an error, so
  // the end is compared too: "12xy56" yields 0x12 with end at index 2 and is refused. The length
  // is not checked here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Red is in the top byte: "ff8000" gives 255, 128 and 0, so about 1.0, 0.502 and 0.0, with alpha
  // fixed at 1.
  return Components{static_cast<double>((value >> 16) & 0xFF) / 255.0, static_cast<double>((value >> 8) & 0xFF) / 255.0,
                    static_cast<double>(value & 0xFF) / 255.0, 1.0};
}

vq::platform::Ref<vq::platform::NSColor> fromCharsColour(const std::string& text) {
  const auto components = fromCharsComponents(text);
  if (!components) return nullptr;
  const auto& [red, green, blue, alpha] = *components;
  return vq::platform::NSColor::colorWithRed(red, green, blue, alpha);
}

void BM_initWithRgb_Library(benchmark::State& state) {
  const auto& texts = colourTexts();
  std::size_t i = 0;
  // The modulus matches the number of texts made in colourTexts, so the index wraps without
  // leaving the vector.
  for (auto _ : state) benchmark::DoNotOptimize(vq::initWithRgb(texts[i++ % 1024]));
}
BENCHMARK(BM_initWithRgb_Library);

void BM_initWithRgb_FromCharsColour(benchmark::State& state) {
  const auto& texts = colourTexts();
  // Compares both ways of making the colour on every text before timing starts, so the check adds
  // nothing to the measured loop. The result is dereferenced directly because colourTexts holds
  // only hex digits, which always parse.
  for (const std::string& text : texts) {
    if (!fromCharsColour(text)->isEqual(vq::initWithRgb(text).get())) {
      state.SkipWithError("the colours differ");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fromCharsColour(texts[i++ % 1024]));
}
BENCHMARK(BM_initWithRgb_FromCharsColour);

void BM_initWithRgb_FromCharsComponentsOnly(benchmark::State& state) {
  const auto& texts = colourTexts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fromCharsComponents(texts[i++ % 1024]));
}
BENCHMARK(BM_initWithRgb_FromCharsComponentsOnly);

}  // namespace
