// Reading documents of one shape each (json_shapes.hpp): many decimals (like canada.json), one object of
// 100,000 keys, an array of 1,000,000 integers, and arrays nested 400 deep. Beside nlohmann::json,
// RapidJSON in its default number mode and in its full-precision mode (the one that, like this
// reader, gives the nearest double), and simdjson's DOM parser.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "bench_support.hpp"
#include "json_shapes.hpp"

namespace {

using Vestiquarion_macOS::JSON;

// The text is fetched before the loop, so building the shape on its first request stays out of the
// timing.
void BM_ReadShape_Library(benchmark::State& state, const std::string& name) {
  const std::string& text = json_shapes::shape(name);
  for (auto _ : state) {
    auto json = JSON::fromData(std::string_view(text));
    // SkipWithError does not leave the function: the rest of this pass still runs, then the loop
    // ends.
    if (!json) state.SkipWithError("refused");
    benchmark::DoNotOptimize(json);
  }
  countBytes(state, text.size());
}

void BM_ReadShape_Nlohmann(benchmark::State& state, const std::string& name) {
  const std::string& text = json_shapes::shape(name);
  // No refusal to test here, since parse throws on malformed text.
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  countBytes(state, text.size());
}

// RapidJSON takes its parse flags as a template argument, so the mode is fixed at compile time and
// one body serves both.
template <unsigned kFlags>
void readRapidJSON(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    // A new document each pass, so the time includes allocating and freeing its tree.
    rapidjson::Document document;
    document.Parse<kFlags>(text.data(), text.size());
    if (document.HasParseError()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(document);
  }
  countBytes(state, text.size());
}

void BM_ReadShape_RapidJSONDefault(benchmark::State& state, const std::string& name) {
  readRapidJSON<rapidjson::kParseDefaultFlags>(state, json_shapes::shape(name));
}

void BM_ReadShape_RapidJSONFullPrecision(benchmark::State& state, const std::string& name) {
  readRapidJSON<rapidjson::kParseFullPrecisionFlag>(state, json_shapes::shape(name));
}

void BM_ReadShape_SimdjsonDOM(benchmark::State& state, const std::string& name) {
  // simdjson may read past the end of its input, hence this padded copy, made once and untimed.
  const simdjson::padded_string padded(json_shapes::shape(name));
  // Kept across passes so that its buffers are reused; each parse overwrites the tree that the
  // previous element pointed into.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto element = parser.parse(padded);
    if (element.error()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(element);
  }
  // The size leaves out the padding, so the byte rate compares with the other readers.
  countBytes(state, padded.size());
}

// Each capture's second argument becomes the name's suffix, as in BM_ReadShape_Library/decimals.
// The last line has no semicolon because the use supplies it.
#define JSON_SHAPE_BENCHMARKS(function)                                 \
  BENCHMARK_CAPTURE(function, decimals, std::string("decimals"));       \
  BENCHMARK_CAPTURE(function, wide_object, std::string("wide_object")); \
  BENCHMARK_CAPTURE(function, integers, std::string("integers"));       \
  BENCHMARK_CAPTURE(function, deep, std::string("deep"))

JSON_SHAPE_BENCHMARKS(BM_ReadShape_Library);
JSON_SHAPE_BENCHMARKS(BM_ReadShape_Nlohmann);
JSON_SHAPE_BENCHMARKS(BM_ReadShape_RapidJSONDefault);
JSON_SHAPE_BENCHMARKS(BM_ReadShape_RapidJSONFullPrecision);
JSON_SHAPE_BENCHMARKS(BM_ReadShape_SimdjsonDOM);

}  // namespace
