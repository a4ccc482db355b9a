// Reading documents of one shape each, made here: many decimals (like canada.json), one object of
// 100,000 keys, an array of 1,000,000 integers, and arrays nested 400 deep. Beside nlohmann::json,
// RapidJSON in its default number mode and in its full-precision mode (the one that, like this
// reader, gives the nearest double), and simdjson's DOM parser.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "bench_support.hpp"

namespace {

using Vestiquarion_macOS::JSON;

std::string decimals() {
  std::mt19937_64 random(8259);
  std::uniform_real_distribution<double> coordinate(-180, 180);
  std::string text = "[";
  for (int i = 0; i < 200000; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(coordinate(random));
    text += "123456789";  // 15 significant digits and more, as in surveyed coordinates
  }
  return text + "]";
}

std::string wideObject() {
  std::string text = "{";
  for (int i = 0; i < 100000; ++i) {
    if (i != 0) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

std::string integers() {
  std::string text = "[";
  for (int i = 0; i < 1000000; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(std::int64_t{i} * 7919 % 1000003);
  }
  return text + "]";
}

std::string deep() { return std::string(400, '[') + "1" + std::string(400, ']'); }

const std::string& shape(const std::string& name) {
  static auto* const made = new std::map<std::string, std::string>();
  auto [entry, added] = made->try_emplace(name);
  if (added) {
    if (name == "decimals") entry->second = decimals();
    if (name == "wide_object") entry->second = wideObject();
    if (name == "integers") entry->second = integers();
    if (name == "deep") entry->second = deep();
  }
  return entry->second;
}

void BM_ReadShapeJSON(benchmark::State& state, const std::string& name) {
  const std::string& text = shape(name);
  for (auto _ : state) {
    auto json = JSON::fromData(std::string_view(text));
    if (!json) state.SkipWithError("refused");
    benchmark::DoNotOptimize(json);
  }
  countBytes(state, text.size());
}

void BM_ReadShapeNlohmann(benchmark::State& state, const std::string& name) {
  const std::string& text = shape(name);
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  countBytes(state, text.size());
}

template <unsigned kFlags>
void readRapidJSON(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse<kFlags>(text.data(), text.size());
    if (document.HasParseError()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(document);
  }
  countBytes(state, text.size());
}

void BM_ReadShapeRapidJSONDefault(benchmark::State& state, const std::string& name) {
  readRapidJSON<rapidjson::kParseDefaultFlags>(state, shape(name));
}

void BM_ReadShapeRapidJSONFullPrecision(benchmark::State& state, const std::string& name) {
  readRapidJSON<rapidjson::kParseFullPrecisionFlag>(state, shape(name));
}

void BM_ReadShapeSimdjsonDOM(benchmark::State& state, const std::string& name) {
  const simdjson::padded_string padded(shape(name));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto element = parser.parse(padded);
    if (element.error()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(element);
  }
  countBytes(state, padded.size());
}

#define JSON_SHAPE_BENCHMARKS(function)                                 \
  BENCHMARK_CAPTURE(function, decimals, std::string("decimals"));       \
  BENCHMARK_CAPTURE(function, wide_object, std::string("wide_object")); \
  BENCHMARK_CAPTURE(function, integers, std::string("integers"));       \
  BENCHMARK_CAPTURE(function, deep, std::string("deep"))

JSON_SHAPE_BENCHMARKS(BM_ReadShapeJSON);
JSON_SHAPE_BENCHMARKS(BM_ReadShapeNlohmann);
JSON_SHAPE_BENCHMARKS(BM_ReadShapeRapidJSONDefault);
JSON_SHAPE_BENCHMARKS(BM_ReadShapeRapidJSONFullPrecision);
JSON_SHAPE_BENCHMARKS(BM_ReadShapeSimdjsonDOM);

}  // namespace
