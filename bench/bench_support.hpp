#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

// Reports throughput: `perIteration` bytes of input handled by each iteration of the loop.
inline void countBytes(benchmark::State& state, std::size_t perIteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(perIteration));
}
