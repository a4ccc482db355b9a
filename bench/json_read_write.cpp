// Reading JSON text into a JSON value beside nlohmann::json, RapidJSON and (the limit) simdjson's DOM
// parser, on two public documents (writing is in json_write_shapes.cpp).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "bench_support.hpp"
#include "Vestiquarion_macOS/json/json_object_or_null.hpp"
#include "Vestiquarion_macOS/json/json_value.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::JSON;

bool load(benchmark::State& state, const std::string& name, const std::string*& text) {
  text = &jsonDocument(name);
  if (text->empty()) state.SkipWithError(("no " + name + " in " VESTIQUARION_DATA_DIR "/json").c_str());
  return !text->empty();
}

void BM_ReadJSONFromData(benchmark::State& state, const std::string& name) {
  const std::string* text;
  if (!load(state, name, text)) return;
  const auto data = vq::platform::NSData::dataWithBytes(text->data(), text->size());
  for (auto _ : state) {
    auto json = JSON::fromData(data);
    if (!json) state.SkipWithError("JSON::fromData refused the document");
    benchmark::DoNotOptimize(json);
  }
  countBytes(state, text->size());
}

void BM_ReadNlohmannParse(benchmark::State& state, const std::string& name) {
  const std::string* text;
  if (!load(state, name, text)) return;
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(*text));
  countBytes(state, text->size());
}

// RapidJSON in its default number mode, which may take a decimal's last digit wrong, and in its
// full-precision mode, which reads every number exactly as the library does.
template <unsigned kFlags>
void readWithRapidJSON(benchmark::State& state, const std::string& name) {
  const std::string* text;
  if (!load(state, name, text)) return;
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse<kFlags>(text->data(), text->size());
    if (document.HasParseError()) state.SkipWithError("RapidJSON refused the document");
    benchmark::DoNotOptimize(document);
  }
  countBytes(state, text->size());
}

void BM_ReadRapidJSONParse(benchmark::State& state, const std::string& name) {
  readWithRapidJSON<rapidjson::kParseDefaultFlags>(state, name);
}

void BM_ReadRapidJSONFullPrecisionParse(benchmark::State& state, const std::string& name) {
  readWithRapidJSON<rapidjson::kParseFullPrecisionFlag>(state, name);
}

// Builds simdjson's own tape only, no tree of objects: the limit for any reader on simdjson.
void BM_ReadSimdjsonDOMParse(benchmark::State& state, const std::string& name) {
  const std::string* text;
  if (!load(state, name, text)) return;
  const simdjson::padded_string padded(*text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto element = parser.parse(padded);
    if (element.error()) state.SkipWithError("simdjson refused the document");
    benchmark::DoNotOptimize(element);
  }
  countBytes(state, text->size());
}

#define JSON_DOCUMENT_BENCHMARKS(function)                           \
  BENCHMARK_CAPTURE(function, twitter, std::string("twitter.json")); \
  BENCHMARK_CAPTURE(function, citm_catalog, std::string("citm_catalog.json"))

JSON_DOCUMENT_BENCHMARKS(BM_ReadJSONFromData);
JSON_DOCUMENT_BENCHMARKS(BM_ReadNlohmannParse);
JSON_DOCUMENT_BENCHMARKS(BM_ReadRapidJSONParse);
JSON_DOCUMENT_BENCHMARKS(BM_ReadRapidJSONFullPrecisionParse);
JSON_DOCUMENT_BENCHMARKS(BM_ReadSimdjsonDOMParse);

}  // namespace

namespace {

// 1 MiB of bytes that are not UTF-8, made JSON-safe: its Base64 text.
void BM_JSONObjectOrNullBase64(benchmark::State& state) {
  std::string bytes(std::size_t{1} << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  const auto data = vq::platform::NSData::dataWithBytes(bytes.data(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::JSONObjectOrNull(data));
  countBytes(state, bytes.size());
}
BENCHMARK(BM_JSONObjectOrNullBase64);

}  // namespace

namespace {

// A read tree made JSON-safe again: every container converted (and remembered, for shared ones).
void BM_JSONObjectOrNullTree(benchmark::State& state, const std::string& name) {
  const std::string* text;
  if (!load(state, name, text)) return;
  const vq::platform::id tree = vq::platform::NSJSONSerialization::JSONObjectWithData(
      vq::platform::NSData::dataWithBytes(text->data(), text->size()), 0);
  for (auto _ : state) benchmark::DoNotOptimize(Vestiquarion_macOS::JSONObjectOrNull(tree));
  countBytes(state, text->size());
}
JSON_DOCUMENT_BENCHMARKS(BM_JSONObjectOrNullTree);

}  // namespace
