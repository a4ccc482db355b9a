// The cost per byte of reading documents of one shape from 1 KB to 128 MB, beside RapidJSON in its
// full-precision mode (which, like this reader, gives the nearest double) and simdjson's DOM parser
// kept from one read to the next (its fastest use). The fixed cost of a read shows at the small
// sizes, the cost of memory taken from and given back to the system at the large ones.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdint>
#include <string>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "bench_support.hpp"
#include "json_sized_document.hpp"

namespace {

using Vestiquarion_macOS::JSON;

void reportPerByte(benchmark::State& state, std::size_t size) {
  countBytes(state, size);
  // A rate, inverted: the time of the loop over the bytes read (in billions, for nanoseconds).
  state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(state.iterations() * size) / 1e9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_JSONReadSize_Library(benchmark::State& state) {
  const std::string& text = sizedJSONDocument(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto json = JSON::fromData(std::string_view(text));
    if (!json) state.SkipWithError("refused");
    benchmark::DoNotOptimize(json);
  }
  reportPerByte(state, text.size());
}

void BM_JSONReadSize_RapidJSONFullPrecision(benchmark::State& state) {
  const std::string& text = sizedJSONDocument(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (document.HasParseError()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(document);
  }
  reportPerByte(state, text.size());
}

void BM_JSONReadSize_SimdjsonDOM(benchmark::State& state) {
  const simdjson::padded_string padded(sizedJSONDocument(static_cast<std::size_t>(state.range(0))));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto element = parser.parse(padded);
    if (element.error()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(element);
  }
  reportPerByte(state, padded.size());
}

// 1 KB to 128 MB, with the two sizes on either side of 4 MiB (4,194,304 bytes), where the memory a
// reader keeps for the next read used to run out; and 64 bytes (an empty array and blanks), the
// fixed cost of a read.
void sizes(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t size : {64, 1000, 16000, 256000, 1000000, 4190000, 4200000, 16000000, 128000000}) {
    benchmark->Arg(size);
  }
}

BENCHMARK(BM_JSONReadSize_Library)->Apply(sizes);
BENCHMARK(BM_JSONReadSize_RapidJSONFullPrecision)->Apply(sizes);
BENCHMARK(BM_JSONReadSize_SimdjsonDOM)->Apply(sizes);

}  // namespace
