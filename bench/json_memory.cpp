// Memory of reading twitter.json and the shapes of json_shapes.hpp beside nlohmann::json and
// RapidJSON (full precision): the peak of the heap during a read (the parser's buffers included)
// and the heap the tree holds, against the text's size; and what 16 threads that each read a
// document of 1 to 8 MiB 8 times keep resident once every tree is freed, while the threads are
// alive and after they are joined, beside simdjson's DOM parser kept by each thread. Figures are
// counters; the times are incidental.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "allocation_counter.hpp"
#include "bench_support.hpp"
#include "json_shapes.hpp"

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

struct ResidentFigures {
  double whileAlive = 0;
  double afterJoin = 0;
};

// What a measurement in a fresh process does (see residentInAFreshProcess).
enum class Job { libraryThreads, simdjsonThreads, libraryTree, nlohmannTree, rapidJSONTree };
ResidentFigures residentInAFreshProcess(Job job, const std::string& document);

// What a reader holds after a read that is not the tree (the buffers a thread keeps for its next
// document) is measured on a text of the same size whose tree is one number; the tree is the rest.
// The library places its trees in chunks mapped from the system, not taken from operator new: the
// counter misses them, so its tree_heap figures count only what its trees allocate beside the
// chunks; tree_resident_per_file_byte, measured in a fresh process, counts every reader alike.
template <class Read>
void measureTree(benchmark::State& state, const std::string& text, const Read& read, Job resident) {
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
  state.counters["tree_resident_per_file_byte"] = residentInAFreshProcess(resident, text).whileAlive / size;
}

const auto readLibrary = [](const std::string& text) { return JSON::fromData(std::string_view(text)); };
const auto readNlohmann = [](const std::string& text) { return nlohmann::json::parse(text); };
const auto readRapidJSON = [](const std::string& text) {
  auto document = std::make_unique<CountedRapidJSONDocument>();
  document->Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  return document;
};

void BM_MemoryJSONTree(benchmark::State& state, const std::string& name) {
  measureTree(state, json_shapes::documentOrShape(name), readLibrary, Job::libraryTree);
}

void BM_MemoryNlohmannTree(benchmark::State& state, const std::string& name) {
  measureTree(state, json_shapes::documentOrShape(name), readNlohmann, Job::nlohmannTree);
}

void BM_MemoryRapidJSONTree(benchmark::State& state, const std::string& name) {
  measureTree(state, json_shapes::documentOrShape(name), readRapidJSON, Job::rapidJSONTree);
}

#define JSON_TREE_BENCHMARKS(function)                                                 \
  BENCHMARK_CAPTURE(function, twitter, std::string("twitter.json"))->Iterations(5);    \
  BENCHMARK_CAPTURE(function, decimals, std::string("decimals"))->Iterations(3);       \
  BENCHMARK_CAPTURE(function, wide_object, std::string("wide_object"))->Iterations(3); \
  BENCHMARK_CAPTURE(function, integers, std::string("integers"))->Iterations(3);       \
  BENCHMARK_CAPTURE(function, deep, std::string("deep"))->Iterations(3)

JSON_TREE_BENCHMARKS(BM_MemoryJSONTree);
JSON_TREE_BENCHMARKS(BM_MemoryNlohmannTree);
JSON_TREE_BENCHMARKS(BM_MemoryRapidJSONTree);

// twitter.json's statuses repeated up to `size` bytes, and blanks for the rest.
std::string twitterOfSize(std::size_t size) {
  const std::string& text = jsonDocument("twitter.json");
  auto json = JSON::fromData(std::string_view(text));
  if (!json) return {};
  std::vector<std::string> statuses;
  for (const JSON& status : json["statuses"].elements()) statuses.push_back(*status.compact());
  std::string document = "{\"statuses\":[";
  for (std::size_t i = 0;; ++i) {
    const std::string& status = statuses[i % statuses.size()];
    if (document.size() + status.size() + 3 > size) break;
    if (i != 0) document += ',';
    document += status;
  }
  document += "]}";
  document.append(size - document.size(), ' ');
  return document;
}

struct LibraryReader {
  void read(const std::string& text) { benchmark::DoNotOptimize(JSON::fromData(std::string_view(text))); }
};

// simdjson's DOM parser kept by each thread from one read to the next, as its users are told to.
struct SimdjsonReader {
  simdjson::dom::parser parser;
  void read(const std::string& text) {
    simdjson::dom::element root;
    benchmark::DoNotOptimize(parser.parse(text).get(root));
  }
};

// What 16 threads that each read the document 8 times keep resident once every tree is freed,
// while the threads are alive and once they are joined; `Reader` is made on each thread and reads
// with read(text).
template <class Reader>
ResidentFigures residentAfter16Threads(const std::string& document) {
  constexpr int kThreads = 16;
  constexpr int kReads = 8;
  ResidentFigures figures;
  malloc_trim(0);
  const double before = residentBytes();
  std::barrier treesFreed(kThreads + 1);
  std::barrier measured(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      Reader reader;
      for (int r = 0; r < kReads; ++r) reader.read(document);
      treesFreed.arrive_and_wait();
      measured.arrive_and_wait();
    });
  }
  treesFreed.arrive_and_wait();
  figures.whileAlive = residentBytes() - before;
  measured.arrive_and_wait();
  for (auto& thread : threads) thread.join();
  figures.afterJoin = residentBytes() - before;
  return figures;
}

// What a tree holds resident (in whileAlive): read on a thread of its own that then ends, giving back
// what the reader kept there for a next read, while the tree lives on. Counts what the counter of
// operator new does not see (the library's chunks are mapped from the system).
template <class Read>
ResidentFigures treeResident(const std::string& text, const Read& read) {
  malloc_trim(0);
  const double before = residentBytes();
  std::optional<decltype(read(text))> tree;
  std::thread([&] { tree.emplace(read(text)); }).join();
  malloc_trim(0);
  return {residentBytes() - before, 0};
}

ResidentFigures measuredHere(Job job, const std::string& document) {
  switch (job) {
    case Job::libraryThreads:
      return residentAfter16Threads<LibraryReader>(document);
    case Job::simdjsonThreads:
      return residentAfter16Threads<SimdjsonReader>(document);
    case Job::libraryTree:
      return treeResident(document, readLibrary);
    case Job::nlohmannTree:
      return treeResident(document, readNlohmann);
    case Job::rapidJSONTree:
      return treeResident(document, readRapidJSON);
  }
  return {-1, -1};
}

// The measurement runs in a process of its own, this program started again with this variable set
// ("<job> <document fd> <result fd>"), so that no earlier benchmark's memory counts, nor what the
// allocator and the readers kept from it.
constexpr const char* kResidentChild = "VESTIQUARION_RESIDENT_CHILD";

// Runs the measurement and ends the process when this is that child, before main.
[[maybe_unused]] const bool residentChildRan = [] {
  const char* asked = std::getenv(kResidentChild);
  if (asked == nullptr) return false;
  int job = 0;
  int documentFile = -1;
  int resultFile = -1;
  if (std::sscanf(asked, "%d %d %d", &job, &documentFile, &resultFile) != 3) _exit(2);
  std::string document;
  char buffer[1 << 16];
  for (ssize_t n; (n = pread(documentFile, buffer, sizeof buffer, static_cast<off_t>(document.size()))) > 0;) {
    document.append(buffer, static_cast<std::size_t>(n));
  }
  const ResidentFigures figures = measuredHere(static_cast<Job>(job), document);
  _exit(write(resultFile, &figures, sizeof figures) == sizeof figures ? 0 : 1);
}();

ResidentFigures residentInAFreshProcess(Job job, const std::string& document) {
  const int documentFile = memfd_create("document", 0);
  int result[2];
  if (documentFile < 0 || pipe(result) != 0) return {-1, -1};
  if (write(documentFile, document.data(), document.size()) != static_cast<ssize_t>(document.size())) return {-1, -1};
  const pid_t child = fork();
  if (child == 0) {
    const std::string asked =
        std::to_string(static_cast<int>(job)) + " " + std::to_string(documentFile) + " " + std::to_string(result[1]);
    setenv(kResidentChild, asked.c_str(), 1);
    execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
    _exit(3);
  }
  close(result[1]);
  ResidentFigures figures{-1, -1};
  if (child > 0 && read(result[0], &figures, sizeof figures) != sizeof figures) figures = {-1, -1};
  close(result[0]);
  close(documentFile);
  if (child > 0) waitpid(child, nullptr, 0);
  return figures;
}

template <class Reader>
void measureResident(benchmark::State& state) {
  const std::string document = twitterOfSize(static_cast<std::size_t>(state.range(0)));
  if (document.empty()) {
    state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
    return;
  }
  ResidentFigures figures;
  const Job job = std::is_same_v<Reader, LibraryReader> ? Job::libraryThreads : Job::simdjsonThreads;
  for (auto _ : state) figures = residentInAFreshProcess(job, document);
  state.counters["document_MB"] = static_cast<double>(document.size()) / 1e6;
  state.counters["kept_while_alive_MB"] = figures.whileAlive / 1e6;
  state.counters["kept_after_join_MB"] = figures.afterJoin / 1e6;
}

void BM_JSONResident16Threads8Reads_Library(benchmark::State& state) { measureResident<LibraryReader>(state); }
void BM_JSONResident16Threads8Reads_SimdjsonDOM(benchmark::State& state) { measureResident<SimdjsonReader>(state); }

// 1 to 8 MiB, with the two sizes on either side of 4 MiB (4,194,304 bytes).
void residentSizes(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t size : {1048576, 2097152, 4190000, 4200000, 6291456, 8388608}) benchmark->Arg(size);
  benchmark->Iterations(1);
}
BENCHMARK(BM_JSONResident16Threads8Reads_Library)->Apply(residentSizes);
BENCHMARK(BM_JSONResident16Threads8Reads_SimdjsonDOM)->Apply(residentSizes);

}  // namespace
