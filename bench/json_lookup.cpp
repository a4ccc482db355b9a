// json["statuses"][50]["user"]["screen_name"] in twitter.json with its statuses repeated 1, 16 and
// 256 times: the time of the lookup does not grow with the document; one key of objects of 16 to
// 65536 keys, in a held value and in one made by the lookup before. nlohmann::json beside each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "bench_support.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::JSON;

// twitter.json with its statuses repeated `copies` times, made once per size.
vq::platform::id scaledTwitter(int copies) {
  static auto* const made = new std::map<int, vq::platform::id>();
  auto& tree = (*made)[copies];
  if (tree) return tree;
  const std::string& text = jsonDocument("twitter.json");
  auto root = vq::platform::ref_cast<vq::platform::NSDictionary>(vq::platform::NSJSONSerialization::JSONObjectWithData(
      vq::platform::NSData::dataWithBytes(text.data(), text.size()), 0));
  if (!root) return nullptr;
  std::vector<vq::platform::NSDictionary::Entry> entries(root->entries().begin(), root->entries().end());
  for (auto& [key, value] : entries) {
    auto statuses = vq::platform::ref_cast<vq::platform::NSArray>(value);
    if (!statuses || vq::platform::ref_cast<vq::platform::NSString>(key)->view() != "statuses") continue;
    std::vector<vq::platform::id> repeated;
    for (int i = 0; i < copies; ++i) repeated.insert(repeated.end(), statuses->begin(), statuses->end());
    value = vq::platform::make<vq::platform::NSArray>(std::move(repeated));
  }
  tree = vq::platform::make<vq::platform::NSDictionary>(std::move(entries));
  return tree;
}

void BM_LookupJSONSubscripts(benchmark::State& state) {
  const vq::platform::id tree = scaledTwitter(static_cast<int>(state.range(0)));
  if (!tree) {
    state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
    return;
  }
  const JSON json(tree);
  for (auto _ : state) {
    auto name = json["statuses"][50]["user"]["screen_name"];
    benchmark::DoNotOptimize(name);
  }
  state.counters["statuses"] = static_cast<double>(100 * state.range(0));
}
BENCHMARK(BM_LookupJSONSubscripts)->Arg(1)->Arg(16)->Arg(256);

void BM_LookupNlohmannAt(benchmark::State& state) {
  const std::string& text = jsonDocument("twitter.json");
  if (text.empty()) {
    state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
    return;
  }
  auto json = nlohmann::json::parse(text);
  const auto statuses = json["statuses"];
  for (int i = 1; i < state.range(0); ++i) {
    for (const auto& status : statuses) json["statuses"].push_back(status);
  }
  const auto& document = json;
  for (auto _ : state) benchmark::DoNotOptimize(&document.at("statuses").at(50).at("user").at("screen_name"));
  state.counters["statuses"] = static_cast<double>(100 * state.range(0));
}
BENCHMARK(BM_LookupNlohmannAt)->Arg(1)->Arg(16)->Arg(256);

std::string wideObjectText(std::int64_t keys) {
  std::string text = "{";
  for (std::int64_t i = 0; i < keys; ++i) {
    text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

// One key of an object of 16 to 65536 keys, looked up again and again in the same value.
void BM_LookupJSONWideObject(benchmark::State& state) {
  const std::string text = wideObjectText(state.range(0));
  const auto json = JSON::fromData(vq::platform::NSData::dataWithBytes(text.data(), text.size()));
  const std::string key = "key" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize((*json)[key]);
}
BENCHMARK(BM_LookupJSONWideObject)->Range(16, 65536);

// The same key, but in a value that the lookup before it made: what each step of a chain pays.
void BM_LookupJSONWideObjectInFreshValue(benchmark::State& state) {
  const std::string text = "{\"outer\":" + wideObjectText(state.range(0)) + "}";
  const auto json = JSON::fromData(std::string_view(text));
  const std::string key = "key" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(json["outer"][key]);
}
BENCHMARK(BM_LookupJSONWideObjectInFreshValue)->Range(16, 65536);

void BM_LookupNlohmannWideObjectInFreshValue(benchmark::State& state) {
  const auto json = nlohmann::json::parse("{\"outer\":" + wideObjectText(state.range(0)) + "}");
  const std::string key = "key" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(&json.at("outer").at(key));
}
BENCHMARK(BM_LookupNlohmannWideObjectInFreshValue)->Range(16, 65536);

void BM_LookupNlohmannWideObject(benchmark::State& state) {
  const auto json = nlohmann::json::parse(wideObjectText(state.range(0)));
  const std::string key = "key" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(&json.at(key));
}
BENCHMARK(BM_LookupNlohmannWideObject)->Range(16, 65536);

}  // namespace
