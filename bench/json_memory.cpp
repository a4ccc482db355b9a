// Memory of reading twitter.json beside nlohmann::json and RapidJSON: the peak of the heap during a
// read (the parser's buffers included) and the heap the tree holds, against the file's size; and
// what 16 threads that each read a 4 MiB document keep resident once every tree is freed, before
// and after the threads are joined. Figures are counters; the times are incidental.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <barrier>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "allocation_counter.hpp"
#include "bench_support.hpp"
#include "Vestiquarion_macOS/json/json_value.hpp"

namespace {

using Vestiquarion_macOS::JSON;

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// RapidJSON's default allocators, counted: it allocates with malloc, not operator new.
struct CountedMalloc {
  static constexpr bool kNeedFree = true;
  void* Malloc(std::size_t size) {
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    allocation_counter::add(block);
    return block;
  }
  void* Realloc(void* block, std::size_t, std::size_t size) {
    if (size == 0) {
      Free(block);
      return nullptr;
    }
    allocation_counter::remove(block);
    void* moved = std::realloc(block, size);
    allocation_counter::add(moved != nullptr ? moved : block);
    return moved;
  }
  static void Free(void* block) noexcept {
    allocation_counter::remove(block);
    std::free(block);
  }
  bool operator==(const CountedMalloc&) const noexcept { return true; }
  bool operator!=(const CountedMalloc&) const noexcept { return false; }
};
using CountedRapidJSONDocument =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<CountedMalloc>, CountedMalloc>;

struct HeapFigures {
  double peak = 0;
  double held = 0;
};

// Reads the text on a thread of its own, so that the reader has kept nothing from earlier reads:
// the peak of the heap during the read, and what is still held once it returned, result alive.
template <class Read>
HeapFigures measureRead(const std::string& text, const Read& read) {
  HeapFigures figures;
  std::thread([&] {
    allocation_counter::start();
    {
      auto held = read(text);
      benchmark::DoNotOptimize(held);
      figures.held = static_cast<double>(allocation_counter::current());
      figures.peak = static_cast<double>(allocation_counter::peak());
    }
    allocation_counter::stop();
  }).join();
  return figures;
}

// What a reader holds after a read that is not the tree (the buffers a thread keeps for its next
// document) is measured on a text of the same size whose tree is one number; the tree is the rest.
template <class Read>
void measureTree(benchmark::State& state, const Read& read) {
  const std::string& text = jsonDocument("twitter.json");
  if (text.empty()) {
    state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
    return;
  }
  const std::string blank = "[0]" + std::string(text.size() - 3, ' ');
  HeapFigures document;
  HeapFigures sameSize;
  for (auto _ : state) {
    document = measureRead(text, read);
    sameSize = measureRead(blank, read);
  }
  const double size = static_cast<double>(text.size());
  state.counters["file_MB"] = size / 1e6;
  state.counters["peak_heap_MB"] = document.peak / 1e6;
  state.counters["peak_per_file_byte"] = document.peak / size;
  state.counters["tree_heap_MB"] = (document.held - sameSize.held) / 1e6;
  state.counters["tree_per_file_byte"] = (document.held - sameSize.held) / size;
}

void BM_MemoryJSONTree(benchmark::State& state) {
  measureTree(state, [](const std::string& text) { return JSON::fromData(std::string_view(text)); });
}
BENCHMARK(BM_MemoryJSONTree)->Iterations(5);

void BM_MemoryNlohmannTree(benchmark::State& state) {
  measureTree(state, [](const std::string& text) { return nlohmann::json::parse(text); });
}
BENCHMARK(BM_MemoryNlohmannTree)->Iterations(5);

void BM_MemoryRapidJSONTree(benchmark::State& state) {
  measureTree(state, [](const std::string& text) {
    auto document = std::make_unique<CountedRapidJSONDocument>();
    document->Parse(text.data(), text.size());
    return document;
  });
}
BENCHMARK(BM_MemoryRapidJSONTree)->Iterations(5);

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
