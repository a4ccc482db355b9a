// Memory of reading twitter.json: the heap the tree holds (against the file's size) beside
// nlohmann::json and RapidJSON, and what 16 threads that each read a 4 MiB document keep resident
// once every tree is freed, before and after the threads are joined. Figures are counters; the
// times are incidental.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>

#include <barrier>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "bench_support.hpp"

namespace {

using Vestiquarion_macOS::JSON;

double heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Reads the document with `read` (which returns what holds the tree) and reports the heap that
// the tree holds, once the reader's own buffers have been made by an earlier read.
template <class Read>
void measureTree(benchmark::State& state, const Read& read) {
  const std::string& text = jsonDocument("twitter.json");
  if (text.empty()) {
    state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
    return;
  }
  { auto warm = read(text); benchmark::DoNotOptimize(warm); }
  double tree = 0;
  for (auto _ : state) {
    const double before = heapInUse();
    auto held = read(text);
    tree = heapInUse() - before;
    benchmark::DoNotOptimize(held);
  }
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["tree_heap_MB"] = tree / 1e6;
  state.counters["tree_per_file_byte"] = tree / static_cast<double>(text.size());
}

void BM_MemoryJSONTree(benchmark::State& state) {
  measureTree(state, [](const std::string& text) { return JSON::fromData(std::string_view(text)); });
}
BENCHMARK(BM_MemoryJSONTree)->Iterations(20);

void BM_MemoryNlohmannTree(benchmark::State& state) {
  measureTree(state, [](const std::string& text) { return nlohmann::json::parse(text); });
}
BENCHMARK(BM_MemoryNlohmannTree)->Iterations(20);

void BM_MemoryRapidJSONTree(benchmark::State& state) {
  measureTree(state, [](const std::string& text) {
    auto document = std::make_unique<rapidjson::Document>();
    document->Parse(text.data(), text.size());
    return document;
  });
}
BENCHMARK(BM_MemoryRapidJSONTree)->Iterations(20);

// twitter.json's statuses repeated to about 4 MiB.
std::string largeDocument() {
  const std::string& text = jsonDocument("twitter.json");
  auto json = JSON::fromData(std::string_view(text));
  if (!json) return {};
  const auto array = json["statuses"].array();
  if (!array) return {};
  std::string statuses;
  for (const JSON& status : *array) {
    if (!statuses.empty()) statuses += ',';
    statuses += *status.compact();
  }
  std::string document = "{\"statuses\":[" + statuses;
  while (document.size() < (std::size_t{4} << 20)) document += "," + statuses;
  return document + "]}";
}

void BM_MemoryResidentAfter16ThreadsRead4MiB(benchmark::State& state) {
  const std::string document = largeDocument();
  if (document.empty()) {
    state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
    return;
  }
  constexpr int kThreads = 16;
  double whileAlive = 0;
  double afterJoin = 0;
  for (auto _ : state) {
    const double before = residentBytes();
    std::barrier treesFreed(kThreads + 1);
    std::barrier measured(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        {
          auto json = JSON::fromData(std::string_view(document));
          benchmark::DoNotOptimize(json);
        }
        treesFreed.arrive_and_wait();
        measured.arrive_and_wait();
      });
    }
    treesFreed.arrive_and_wait();
    whileAlive = residentBytes() - before;
    measured.arrive_and_wait();
    for (auto& thread : threads) thread.join();
    afterJoin = residentBytes() - before;
  }
  state.counters["document_MB"] = static_cast<double>(document.size()) / 1e6;
  state.counters["kept_while_alive_MB"] = whileAlive / 1e6;
  state.counters["kept_after_join_MB"] = afterJoin / 1e6;
}
BENCHMARK(BM_MemoryResidentAfter16ThreadsRead4MiB)->Iterations(1);

}  // namespace
