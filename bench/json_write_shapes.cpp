// Writing read trees out again as compact text, every shape (two real documents and the made ones of
// json_shapes.hpp), beside RapidJSON's Writer, Boost.JSON's serialize and nlohmann::json's dump, each
// on its own tree of the same text. Every contender's text, ours included, is checked once before
// it is timed: it must read back to the tree of the document (numbers, escapes and the order of keys
// may be spelled otherwise: nlohmann::json sorts keys, Boost.JSON writes doubles with an exponent).
// Boost.JSON 1.81 reads a third of the decimals shape's 17-digit numbers one unit off, so its tree is
// converted from ours instead of read: the same values for every contender.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <boost/json.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "bench_support.hpp"
#include "json_shapes.hpp"

namespace {

namespace vq = Vestiquarion_macOS;
using vq::JSON;

// Whether the written text reads back to the same tree as the document named.
bool readsBack(const std::string& name, std::string_view written) {
  const auto document = JSON::fromData(std::string_view(json_shapes::documentOrShape(name)));
  const auto back = JSON::fromData(written);
  return document && back && back->object()->isEqual(document->object().get());
}

void BM_WriteShape_Library(benchmark::State& state, const std::string& name) {
  const auto json = JSON::fromData(std::string_view(json_shapes::documentOrShape(name)));
  if (!json) return state.SkipWithError("the text was refused or is missing");
  const auto written = json->jsonData();
  if (!written || !readsBack(name, std::string_view(static_cast<const char*>(written->bytes()), written->length())))
    return state.SkipWithError("the text does not read back to the document");
  for (auto _ : state) benchmark::DoNotOptimize(json->jsonData());
  countBytes(state, written->length());
}

void BM_WriteShape_RapidJSON(benchmark::State& state, const std::string& name) {
  rapidjson::Document document;
  document.Parse<rapidjson::kParseFullPrecisionFlag>(json_shapes::documentOrShape(name).c_str());
  if (document.HasParseError()) return state.SkipWithError("the text was refused or is missing");
  {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    if (!readsBack(name, std::string_view(buffer.GetString(), buffer.GetSize())))
      return state.SkipWithError("the text does not read back to the document");
  }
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

// The same tree as Boost.JSON values (objects in the document's order).
boost::json::value boostTreeOf(const JSON& json) {
  if (const auto text = json.string()) return boost::json::value(*text);
  if (const auto number = json.number()) {
    switch (number->kind()) {
      case vq::platform::NSNumber::Kind::boolean: return boost::json::value(number->boolValue());
      case vq::platform::NSNumber::Kind::signedInteger: return boost::json::value(number->longLongValue());
      case vq::platform::NSNumber::Kind::unsignedInteger: return boost::json::value(number->unsignedLongLongValue());
      case vq::platform::NSNumber::Kind::floating: return boost::json::value(number->doubleValue());
    }
  }
  const vq::platform::id object = json.object();
  if (vq::platform::objectAs<const vq::platform::NSArray>(object.get()) != nullptr) {
    boost::json::array array;
    for (const JSON& element : json.elements()) array.push_back(boostTreeOf(element));
    return array;
  }
  if (vq::platform::objectAs<const vq::platform::NSDictionary>(object.get()) != nullptr) {
    boost::json::object members;
    for (const auto& [key, value] : json.entries()) members.insert_or_assign(key, boostTreeOf(value));
    return members;
  }
  return nullptr;
}

void BM_WriteShape_BoostJSON(benchmark::State& state, const std::string& name) {
  const auto tree = JSON::fromData(std::string_view(json_shapes::documentOrShape(name)));
  if (!tree) return state.SkipWithError("the text was refused or is missing");
  const boost::json::value json = boostTreeOf(*tree);
  if (!readsBack(name, boost::json::serialize(json)))
    return state.SkipWithError("the text does not read back to the document");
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
  if (!readsBack(name, json.dump())) return state.SkipWithError("the text does not read back to the document");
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
