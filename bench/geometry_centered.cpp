// centered() beside the same formulas written inline, on random containers and sizes (both signs,
// fractional) with child alternately true and false.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Vestiquarion_macOS/geometry/rect.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::CGRect;

// One input for both groups of benchmarks: centered uses all three fields, integral2 only the
// container.
struct Placement {
  CGRect container;
  CGRect r;
  bool child;
};

const std::vector<Placement>& placements() {
  static const auto* made = [] {
    auto* result = new std::vector<Placement>();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    for (int i = 0; i < 1024; ++i) {
      // Container values lie between -500 and 500, and the sizes to be centred between -125 and
      // 125, so negative widths and heights occur in both.
      result->push_back(
          {vq::platform::CGRectMake(coordinate(random), coordinate(random), coordinate(random), coordinate(random)),
           vq::platform::CGRectMake(0, 0, coordinate(random) / 4, coordinate(random) / 4), i % 2 == 0});
    }
    return result;
  }();
  return *made;
}

// The centre rounded up, the child's size as magnitudes around it, then the near edges rounded down
// and the far ones up.
CGRect centeredInline(CGRect container, CGRect r, bool child) {
  // A child is placed in the container's own coordinates, so the origin drops out and the width
  // counts as a magnitude. For x 10 and width 101 the centre is ceil(50.5) = 51 for a child and
  // ceil(60.5) = 61 otherwise.
  const double cx = std::ceil(child ? std::fabs(container.size.width) * 0.5
                                    : container.origin.x + container.size.width * 0.5);
  const double cy = std::ceil(child ? std::fabs(container.size.height) * 0.5
                                    : container.origin.y + container.size.height * 0.5);
  const double width = std::fabs(r.size.width);
  const double height = std::fabs(r.size.height);
  const double x = cx - width * 0.5;
  const double y = cy - height * 0.5;
  const double left = std::floor(x);
  const double bottom = std::floor(y);
  // The size is the distance between the rounded edges, not the rounded size. With centre 51 and
  // width 15, x is 43.5, so the edges are 43 and ceil(58.5) = 59 and the width becomes 16.
  return vq::platform::CGRectMake(left, bottom, std::ceil(x + width) - left, std::ceil(y + height) - bottom);
}

// Runs the given callable over all placements twice: first untimed, stopping with an error at the
// first result that differs from the library's, then in the timed loop.
template <class Centre>
void centeredBenchmark(benchmark::State& state, Centre centre) {
  const auto& inputs = placements();
  for (const auto& input : inputs) {
    if (centre(input.container, input.r, input.child) != Vestiquarion_macOS::centered(input.container, input.r, input.child)) {
      state.SkipWithError("the inline formulas disagree with centered()");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Placement& input = inputs[i++ % inputs.size()];
    benchmark::DoNotOptimize(centre(input.container, input.r, input.child));
  }
}

void BM_centered_Library(benchmark::State& state) {
  // Going through the same template gives the library call the same loop and indexing cost as the
  // inline formulas.
  centeredBenchmark(state, [](CGRect container, CGRect r, bool child) {
    return Vestiquarion_macOS::centered(container, r, child);
  });
}
BENCHMARK(BM_centered_Library);

void BM_centered_InlineFormulas(benchmark::State& state) { centeredBenchmark(state, centeredInline); }
BENCHMARK(BM_centered_InlineFormulas);

}  // namespace

namespace {

CGRect integral2Inline(CGRect rect) {
  return vq::platform::CGRectMake(std::floor(rect.origin.x), std::floor(rect.origin.y), std::ceil(rect.size.width),
                                  std::ceil(rect.size.height));
}

template <class Round>
void integral2Benchmark(benchmark::State& state, Round round) {
  const auto& inputs = placements();
  for (const auto& input : inputs) {
    // The comparison finishes before the timed loop begins, so a mismatch ends the benchmark
    // without a timing.
    if (round(input.container) != Vestiquarion_macOS::integral2(input.container)) {
      state.SkipWithError("the inline formulas disagree with integral2()");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(round(inputs[i++ % inputs.size()].container));
}

void BM_integral2_Library(benchmark::State& state) {
  integral2Benchmark(state, [](CGRect rect) { return Vestiquarion_macOS::integral2(rect); });
}
BENCHMARK(BM_integral2_Library);

void BM_integral2_InlineFormulas(benchmark::State& state) { integral2Benchmark(state, integral2Inline); }
BENCHMARK(BM_integral2_InlineFormulas);

}  // namespace
