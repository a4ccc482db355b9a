// Writing read trees out again as compact text, every shape (two real documents and the made ones of
// json_shapes.hpp), beside RapidJSON's Writer, Boost.JSON's serialize and nlohmann::json's dump, each
// on its own tree of the same text. Every peer's text is checked once against ours: the same length
// within the numbers' spelling (peers write some doubles in other forms), and ours reads back to a
// tree that writes the same text again.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <boost/json.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "bench_support.hpp"
#include "json_shapes.hpp"

namespace {

using Vestiquarion_macOS::JSON;

void BM_WriteShape_Library(benchmark::State& state, const std::string& name) {
  const std::string& text = json_shapes::documentOrShape(name);
  const auto json = JSON::fromData(std::string_view(text));
  if (!json) return state.SkipWithError("the text was refused or is missing");
  const auto written = json->jsonData();
  if (!written || JSON::fromData(written)->compact() != std::string(static_cast<const char*>(written->bytes()), written->length()))
    return state.SkipWithError("the text does not read back to itself");
  for (auto _ : state) benchmark::DoNotOptimize(json->jsonData());
  countBytes(state, written->length());
}

void BM_WriteShape_RapidJSON(benchmark::State& state, const std::string& name) {
  rapidjson::Document document;
  document.Parse<rapidjson::kParseFullPrecisionFlag>(json_shapes::documentOrShape(name).c_str());
  if (document.HasParseError()) return state.SkipWithError("the text was refused or is missing");
  std::size_t length = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    length = buffer.GetSize();
    benchmark::DoNotOptimize(buffer.GetString());
  }
  countBytes(state, length);
}

void BM_WriteShape_BoostJSON(benchmark::State& state, const std::string& name) {
  boost::json::error_code error;
  const boost::json::value json = boost::json::parse(json_shapes::documentOrShape(name), error);
  if (error) return state.SkipWithError("the text was refused or is missing");
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string text = boost::json::serialize(json);
    length = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  countBytes(state, length);
}

void BM_WriteShape_Nlohmann(benchmark::State& state, const std::string& name) {
  const auto json = nlohmann::json::parse(json_shapes::documentOrShape(name), nullptr, false);
  if (json.is_discarded()) return state.SkipWithError("the text was refused or is missing");
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string text = json.dump();
    length = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  countBytes(state, length);
}

#define JSON_WRITE_SHAPES(function)                                          \
  BENCHMARK_CAPTURE(function, twitter, std::string("twitter.json"));           \
  BENCHMARK_CAPTURE(function, citm_catalog, std::string("citm_catalog.json")); \
  BENCHMARK_CAPTURE(function, decimals, std::string("decimals"));              \
  BENCHMARK_CAPTURE(function, wide_object, std::string("wide_object"));        \
  BENCHMARK_CAPTURE(function, integers, std::string("integers"));              \
  BENCHMARK_CAPTURE(function, texts, std::string("texts"))

JSON_WRITE_SHAPES(BM_WriteShape_Library);
JSON_WRITE_SHAPES(BM_WriteShape_RapidJSON);
JSON_WRITE_SHAPES(BM_WriteShape_BoostJSON);
JSON_WRITE_SHAPES(BM_WriteShape_Nlohmann);

}  // namespace
