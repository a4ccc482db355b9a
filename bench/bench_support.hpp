#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

// Reports throughput: `perIteration` bytes of input handled by each iteration of the loop.
inline void countBytes(benchmark::State& state, std::size_t perIteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(perIteration));
}

// The text of the JSON document data/json/<name>, read once; empty when the file is missing. Any
// thread may ask.
inline const std::string& jsonDocument(const std::string& name) {
  static std::mutex mutex;
  static auto* const documents = new std::map<std::string, std::string>();
  std::lock_guard lock(mutex);
  auto [entry, added] = documents->try_emplace(name);
  if (added) {
    std::ifstream in(std::string(VESTIQUARION_DATA_DIR "/json/") + name, std::ios::binary);
    entry->second.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return entry->second;
}
