// Lookups and walks in read trees, each peer on its own tree of the same text:
//  - JSONChain: json["statuses"][50]["user"]["screen_name"] in twitter.json, each step checked (a
//    missing key or a value of another kind gives absent, never undefined behaviour); ours also with
//    the statuses repeated 16 and 256 times, to show the time does not grow with the document;
//  - JSONLookup: one key of objects of 16 to 65536 keys, in a held value, and ours also in a value
//    that the lookup before made ("Fresh"), which is what each step of a chain pays;
//  - JSONWalkArray / JSONWalkDictionary: the sum of 100,000 integers, the elements of an array or
//    the values of an object, each read as a 64-bit integer with its kind checked;
//  - JSONWalkStatuses: the sum of statuses[i].user.followers_count over twitter.json, a walk with
//    lookups in each element.
// RapidJSON reads with its default flags and in full precision (the tree's shape is the same; the
// lookup is measured on both).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/json/json_value.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "bench_support.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::JSON;

// An empty text is taken to mean the document is absent. SkipWithError only marks the run and does
// not leave the caller, so the code after this call still runs with that empty text.
const std::string& twitterText(benchmark::State& state) {
  const std::string& text = jsonDocument("twitter.json");
  if (text.empty()) state.SkipWithError("no twitter.json in " VESTIQUARION_DATA_DIR "/json");
  return text;
}

// twitter.json with its statuses repeated `copies` times, made once per size.
vq::platform::id scaledTwitter(const std::string& text, int copies) {
  // The map is allocated once and never deleted, so its trees last until the process ends. The
  // benchmark function may be entered several times for one size, and only the first entry pays
  // for building the tree. The key is the number of copies alone, so every call must pass the same
  // text.
  static auto* const made = new std::map<int, vq::platform::id>();
  // The first call for a size inserts an empty id here. The reference stays valid because std::map
  // does not move its nodes, and the finished tree is stored through it at the end.
  auto& tree = (*made)[copies];
  if (tree) return tree;
  auto root = vq::platform::ref_cast<vq::platform::NSDictionary>(vq::platform::NSJSONSerialization::JSONObjectWithData(
      vq::platform::NSData::dataWithBytes(text.data(), text.size()), 0));
  // Nothing has been stored yet, so the map's entry stays empty and a later call for this size
  // parses again.
  if (!root) return nullptr;
  std::vector<vq::platform::NSDictionary::Entry> entries(root->entries().begin(), root->entries().end());
  // The bindings refer to the elements of the copied vector, so assigning to value below replaces
  // the entry in entries and leaves root as it was read.
  for (auto& [key, value] : entries) {
    auto statuses = vq::platform::ref_cast<vq::platform::NSArray>(value);
    if (!statuses || vq::platform::ref_cast<vq::platform::NSString>(key)->view() != "statuses") continue;
    std::vector<vq::platform::id> repeated;
    // Only ids are repeated; the statuses are not parsed again. With 100 statuses and 256 copies
    // the array gets 25,600 elements.
    for (int i = 0; i < copies; ++i) repeated.insert(repeated.end(), statuses->begin(), statuses->end());
    value = vq::platform::make<vq::platform::NSArray>(std::move(repeated));
  }
  tree = vq::platform::make<vq::platform::NSDictionary>(std::move(entries));
  return tree;
}

// The flags are a template argument because Parse takes them at compile time. This form of Parse
// copies the strings into the document, so the text may be a temporary, as it is where
// wideObjectText or integersText is passed in directly.
template <unsigned kFlags>
rapidjson::Document rapidJSONDocument(const std::string& text) {
  rapidjson::Document document;
  document.Parse<kFlags>(text.data(), text.size());
  return document;
}

// RapidJSON's checked steps: FindMember, and a test of kind and size before an index.
const rapidjson::Value* rapidJSONMember(const rapidjson::Value* value, std::string_view key) {
  // Null in gives null out, so the steps can be nested without a test between them: the first one
  // that fails decides the result of the chain.
  if (value == nullptr || !value->IsObject()) return nullptr;
  // StringRef takes the characters and their length without copying, so the key needs no
  // terminating zero and has to live only as long as the search.
  const auto found = value->FindMember(
      rapidjson::Value(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size()))));
  // The pointer leads into the document and is valid only while the document lives unchanged.
  return found == value->MemberEnd() ? nullptr : &found->value;
}
const rapidjson::Value* rapidJSONElement(const rapidjson::Value* value, rapidjson::SizeType index) {
  // The order matters: Size may be asked only of an array, and the index only compared once the
  // size can be read. Index 50 needs at least 51 elements.
  if (value == nullptr || !value->IsArray() || index >= value->Size()) return nullptr;
  return &(*value)[index];
}

// ---- JSONChain ----

void BM_JSONChain_Library(benchmark::State& state) {
  const std::string& text = twitterText(state);
  const vq::platform::id tree = scaledTwitter(text, static_cast<int>(state.range(0)));
  if (!tree) return;
  const JSON json(tree);
  for (auto _ : state) {
    // Each iteration starts again from the same held json, and name is destroyed inside the loop,
    // so its release is timed with the lookups.
    auto name = json["statuses"][50]["user"]["screen_name"];
    benchmark::DoNotOptimize(name);
  }
  // Computed from the argument, not counted in the tree: 16 copies show as 1600.
  state.counters["statuses"] = static_cast<double>(100 * state.range(0));
}
// The trees have 100, 1600 and 25,600 statuses. Index 50 lies in the first copy in each of them,
// so the chain reaches the same status and only the array's length differs.
BENCHMARK(BM_JSONChain_Library)->Arg(1)->Arg(16)->Arg(256);

// One body serves both sets of flags, so the two benchmarks differ only in how the document was
// parsed, and that happens before the loop.
template <unsigned kFlags>
void rapidJSONChain(benchmark::State& state) {
  const rapidjson::Document document = rapidJSONDocument<kFlags>(twitterText(state));
  for (auto _ : state) {
    // Read from the inside out: statuses, element 50, user, screen_name.
    const rapidjson::Value* name = rapidJSONMember(
        rapidJSONMember(rapidJSONElement(rapidJSONMember(&document, "statuses"), 50), "user"), "screen_name");
    benchmark::DoNotOptimize(name);
  }
}
void BM_JSONChain_RapidJSON(benchmark::State& state) { rapidJSONChain<rapidjson::kParseDefaultFlags>(state); }
// The body does not read the argument; it puts /1 in the name, to match the library's run on a
// single copy.
BENCHMARK(BM_JSONChain_RapidJSON)->Arg(1);
void BM_JSONChain_RapidJSONFullPrecision(benchmark::State& state) {
  rapidJSONChain<rapidjson::kParseFullPrecisionFlag>(state);
}
BENCHMARK(BM_JSONChain_RapidJSONFullPrecision)->Arg(1);

void BM_JSONChain_Nlohmann(benchmark::State& state) {
  const auto json = nlohmann::json::parse(twitterText(state));
  // at() is the checked access: it throws for a missing key, an index past the end or a value of
  // another kind. Taking the address avoids copying the string into the timing.
  for (auto _ : state) benchmark::DoNotOptimize(&json.at("statuses").at(50).at("user").at("screen_name"));
}
BENCHMARK(BM_JSONChain_Nlohmann)->Arg(1);

void BM_JSONChain_BoostJSON(benchmark::State& state) {
  const boost::json::value json = boost::json::parse(twitterText(state));
  for (auto _ : state) {
    // Stays null when any step below fails, so a broken chain gives the same kind of answer as
    // rapidJSONMember.
    const boost::json::value* name = nullptr;
    if (const auto* root = json.if_object()) {
      if (const auto* statuses = root->if_contains("statuses"); statuses && statuses->is_array()) {
        // Neither get_array nor the index operator checks anything, so the kind is tested in the
        // line above and the size here, before array[50] is formed.
        if (const auto& array = statuses->get_array(); array.size() > 50) {
          if (const auto* status = array[50].if_object()) {
            if (const auto* user = status->if_contains("user"); user && user->is_object()) {
              name = user->get_object().if_contains("screen_name");
            }
          }
        }
      }
    }
    benchmark::DoNotOptimize(name);
  }
}
BENCHMARK(BM_JSONChain_BoostJSON)->Arg(1);

void BM_JSONChain_SimdjsonDOM(benchmark::State& state) {
  // The elements point into memory the parser owns, so the parser must outlive document and must
  // not parse again while document is in use.
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (parser.parse(twitterText(state)).get(document) != simdjson::SUCCESS) return;
  for (auto _ : state) {
    simdjson::dom::element name;
    // Each step passes on an error from the step before, so one test at the end covers the whole
    // chain; name is set only on success. A DOM array has no index table, so at(50) steps over the
    // 50 elements before it.
    const auto error = document["statuses"].at(50)["user"]["screen_name"].get(name);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(name);
  }
}
BENCHMARK(BM_JSONChain_SimdjsonDOM)->Arg(1);

// ---- JSONLookup ----

std::string wideObjectText(std::int64_t keys) {
  std::string text = "{";
  for (std::int64_t i = 0; i < keys; ++i) {
    // The comma comes before each member but the first: two keys give {"key0":0,"key1":1}, and
    // none give {}.
    text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

// Half the count is below the count for every size used, so the key exists: key8 of 16, key32768
// of 65536. A search that scans members in text order passes half of them. Callers build the key
// before the loop, to keep its allocation out of the timing.
std::string middleKey(benchmark::State& state) { return "key" + std::to_string(state.range(0) / 2); }

void BM_JSONLookup_Library_WideObject(benchmark::State& state) {
  const auto json = JSON::fromData(std::string_view(wideObjectText(state.range(0))));
  const std::string key = middleKey(state);
  // The dereference reaches the held value itself, so every iteration asks the same object.
  for (auto _ : state) benchmark::DoNotOptimize((*json)[key]);
}
// With the default multiplier of 8 this runs 16, 64, 512, 4096, 32768 and 65536 keys. The peers
// use the same range, so their rows line up.
BENCHMARK(BM_JSONLookup_Library_WideObject)->Range(16, 65536);

// The same key, but in a value that the lookup before it made.
void BM_JSONLookup_Library_FreshWideObject(benchmark::State& state) {
  // The wide object becomes the only member of another one, as in {"outer":{"key0":0}} for a
  // single key.
  const auto json = JSON::fromData(std::string_view("{\"outer\":" + wideObjectText(state.range(0)) + "}"));
  const std::string key = middleKey(state);
  // Two lookups are timed: outer in an object of one key, then the key in the value just obtained.
  for (auto _ : state) benchmark::DoNotOptimize(json["outer"][key]);
}
BENCHMARK(BM_JSONLookup_Library_FreshWideObject)->Range(16, 65536);

void BM_JSONLookup_RapidJSONFullPrecision_WideObject(benchmark::State& state) {
  const auto document = rapidJSONDocument<rapidjson::kParseFullPrecisionFlag>(wideObjectText(state.range(0)));
  const std::string key = middleKey(state);
  // FindMember compares the members one after another in RapidJSON's default build, so the time
  // grows with the count.
  for (auto _ : state) benchmark::DoNotOptimize(rapidJSONMember(&document, key));
}
BENCHMARK(BM_JSONLookup_RapidJSONFullPrecision_WideObject)->Range(16, 65536);

void BM_JSONLookup_Nlohmann_WideObject(benchmark::State& state) {
  const auto json = nlohmann::json::parse(wideObjectText(state.range(0)));
  const std::string key = middleKey(state);
  // The default object type is a std::map, so the search takes a number of string comparisons that
  // grows with the logarithm of the count.
  for (auto _ : state) benchmark::DoNotOptimize(&json.at(key));
}
BENCHMARK(BM_JSONLookup_Nlohmann_WideObject)->Range(16, 65536);

void BM_JSONLookup_BoostJSON_WideObject(benchmark::State& state) {
  const boost::json::value json = boost::json::parse(wideObjectText(state.range(0)));
  const std::string key = middleKey(state);
  // as_object checks the kind on each iteration, so that check is part of the time; if_contains
  // gives null for a missing key.
  for (auto _ : state) benchmark::DoNotOptimize(json.as_object().if_contains(key));
}
BENCHMARK(BM_JSONLookup_BoostJSON_WideObject)->Range(16, 65536);

void BM_JSONLookup_SimdjsonDOM_WideObject(benchmark::State& state) {
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (parser.parse(wideObjectText(state.range(0))).get(document) != simdjson::SUCCESS) return;
  const std::string key = middleKey(state);
  for (auto _ : state) {
    simdjson::dom::element value;
    // get returns the error code and sets value only on success. Both are handed to DoNotOptimize
    // so that neither half of the work can be dropped.
    benchmark::DoNotOptimize(document[key].get(value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_JSONLookup_SimdjsonDOM_WideObject)->Range(16, 65536);

// ---- JSONWalkArray, JSONWalkDictionary ----

constexpr std::int64_t kWalked = 100'000;

std::string integersText() {
  std::string text = "[";
  for (std::int64_t i = 0; i < kWalked; ++i) {
    if (i != 0) text += ',';
    // 7919 and 100,003 have no common factor and i stays below 100,003, so no number repeats: 12
    // gives 95028, and 13 gives 102947 - 100003 = 2944. The order is scattered, with up to six
    // digits. The largest product is below 800 million.
    text += std::to_string(i * 7919 % 100'003);
  }
  return text + "]";
}

// Runs one peer's sum once per iteration and reports integers per second. The caller parses first,
// so only the walk is timed, and passing the total to DoNotOptimize keeps the walk from being
// removed. sum must visit kWalked values, since the item count assumes it.
template <class Walk>
void walk(benchmark::State& state, Walk&& sum) {
  std::int64_t total = 0;
  for (auto _ : state) {
    total = sum();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kWalked);
}

void BM_JSONWalkArray_Library_Integers(benchmark::State& state) {
  const auto json = JSON::fromData(std::string_view(integersText()));
  walk(state, [&] {
    std::int64_t sum = 0;
    // A value that is not a 64-bit integer adds 0 and the walk goes on; the peers' loops follow
    // the same rule. The sum is about 5 billion, too large for 32 bits.
    for (const JSON& element : json.elements()) sum += element.integer().value_or(0);
    return sum;
  });
}
BENCHMARK(BM_JSONWalkArray_Library_Integers);

void BM_JSONWalkArray_RapidJSONFullPrecision_Integers(benchmark::State& state) {
  const auto document = rapidJSONDocument<rapidjson::kParseFullPrecisionFlag>(integersText());
  walk(state, [&] {
    std::int64_t sum = 0;
    // The kind is tested first because GetInt64 may be called only on a number that fits.
    // Non-negative numbers in range also pass IsInt64.
    for (const auto& element : document.GetArray()) sum += element.IsInt64() ? element.GetInt64() : 0;
    return sum;
  });
}
BENCHMARK(BM_JSONWalkArray_RapidJSONFullPrecision_Integers);

void BM_JSONWalkArray_Nlohmann_Integers(benchmark::State& state) {
  const auto json = nlohmann::json::parse(integersText());
  walk(state, [&] {
    std::int64_t sum = 0;
    for (const auto& element : json) {
      // The parser stores numbers without a minus sign as unsigned, but get_ptr for the signed
      // type accepts both integer kinds, so these elements are not skipped.
      if (const auto* value = element.get_ptr<const std::int64_t*>()) sum += *value;
    }
    return sum;
  });
}
BENCHMARK(BM_JSONWalkArray_Nlohmann_Integers);

void BM_JSONWalkArray_BoostJSON_Integers(benchmark::State& state) {
  const boost::json::value json = boost::json::parse(integersText());
  walk(state, [&] {
    std::int64_t sum = 0;
    for (const auto& element : json.as_array()) {
      // Null for any other kind. The parser uses the unsigned kind only for numbers too large for
      // int64, so all of these are found.
      if (const auto* value = element.if_int64()) sum += *value;
    }
    return sum;
  });
}
BENCHMARK(BM_JSONWalkArray_BoostJSON_Integers);

void BM_JSONWalkArray_SimdjsonDOM_Integers(benchmark::State& state) {
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (parser.parse(integersText()).get(document) != simdjson::SUCCESS) return;
  walk(state, [&] {
    std::int64_t sum = 0;
    // The conversion throws if the document is not an array.
    for (const auto element : simdjson::dom::array(document)) {
      std::int64_t value = 0;
      // value is added only when get reports success; a failed get does not set it.
      if (element.get_int64().get(value) == simdjson::SUCCESS) sum += value;
    }
    return sum;
  });
}
BENCHMARK(BM_JSONWalkArray_SimdjsonDOM_Integers);

void BM_JSONWalkDictionary_Library_WideObject(benchmark::State& state) {
  // The values are 0 to 99,999, so the sum is 4,999,950,000 and needs 64 bits.
  const auto json = JSON::fromData(std::string_view(wideObjectText(kWalked)));
  walk(state, [&] {
    std::int64_t sum = 0;
    // The key is bound but not read; making it available is still part of what a step of this walk
    // costs.
    for (const auto& [key, value] : json.entries()) sum += value.integer().value_or(0);
    return sum;
  });
}
BENCHMARK(BM_JSONWalkDictionary_Library_WideObject);

void BM_JSONWalkDictionary_RapidJSONFullPrecision_WideObject(benchmark::State& state) {
  const auto document = rapidJSONDocument<rapidjson::kParseFullPrecisionFlag>(wideObjectText(kWalked));
  walk(state, [&] {
    std::int64_t sum = 0;
    for (const auto& member : document.GetObject()) sum += member.value.IsInt64() ? member.value.GetInt64() : 0;
    return sum;
  });
}
BENCHMARK(BM_JSONWalkDictionary_RapidJSONFullPrecision_WideObject);

void BM_JSONWalkDictionary_Nlohmann_WideObject(benchmark::State& state) {
  const auto json = nlohmann::json::parse(wideObjectText(kWalked));
  walk(state, [&] {
    std::int64_t sum = 0;
    // The std::map beneath is walked in key order, not text order: key0, key1, key10, key100. The
    // sum does not depend on it.
    for (const auto& [key, value] : json.items()) {
      if (const auto* number = value.get_ptr<const std::int64_t*>()) sum += *number;
    }
    return sum;
  });
}
BENCHMARK(BM_JSONWalkDictionary_Nlohmann_WideObject);

void BM_JSONWalkDictionary_BoostJSON_WideObject(benchmark::State& state) {
  const boost::json::value json = boost::json::parse(wideObjectText(kWalked));
  walk(state, [&] {
    std::int64_t sum = 0;
    for (const auto& member : json.as_object()) {
      if (const auto* value = member.value().if_int64()) sum += *value;
    }
    return sum;
  });
}
BENCHMARK(BM_JSONWalkDictionary_BoostJSON_WideObject);

void BM_JSONWalkDictionary_SimdjsonDOM_WideObject(benchmark::State& state) {
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (parser.parse(wideObjectText(kWalked)).get(document) != simdjson::SUCCESS) return;
  walk(state, [&] {
    std::int64_t sum = 0;
    // As with the array, the conversion throws for another kind; each field then carries its key
    // and value together.
    for (const auto field : simdjson::dom::object(document)) {
      std::int64_t value = 0;
      if (field.value.get_int64().get(value) == simdjson::SUCCESS) sum += value;
    }
    return sum;
  });
}
BENCHMARK(BM_JSONWalkDictionary_SimdjsonDOM_WideObject);

// ---- JSONWalkStatuses ----

void BM_JSONWalkStatuses_Library(benchmark::State& state) {
  const auto json = JSON::fromData(std::string_view(twitterText(state)));
  // Without a tree there is nothing to walk, so the function returns before the loop.
  if (!json) return;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const JSON& status : json["statuses"].elements())
      sum += status["user"]["followers_count"].integer().value_or(0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JSONWalkStatuses_Library);

void BM_JSONWalkStatuses_RapidJSONFullPrecision(benchmark::State& state) {
  const auto document = rapidJSONDocument<rapidjson::kParseFullPrecisionFlag>(twitterText(state));
  for (auto _ : state) {
    std::int64_t sum = 0;
    // Finding statuses is inside the loop, so each iteration pays for it once, beside two lookups
    // per status.
    const rapidjson::Value* statuses = rapidJSONMember(&document, "statuses");
    if (statuses != nullptr && statuses->IsArray()) {
      for (const auto& status : statuses->GetArray()) {
        // A status without user, or whose user is not an object, gives null here and adds nothing.
        const rapidjson::Value* count = rapidJSONMember(rapidJSONMember(&status, "user"), "followers_count");
        if (count != nullptr && count->IsInt64()) sum += count->GetInt64();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JSONWalkStatuses_RapidJSONFullPrecision);

void BM_JSONWalkStatuses_Nlohmann(benchmark::State& state) {
  const auto json = nlohmann::json::parse(twitterText(state));
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const auto& status : json.at("statuses")) {
      // A missing key throws from at(), while a count of another kind gives a null pointer and is
      // skipped.
      if (const auto* count = status.at("user").at("followers_count").get_ptr<const std::int64_t*>()) sum += *count;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JSONWalkStatuses_Nlohmann);

void BM_JSONWalkStatuses_BoostJSON(benchmark::State& state) {
  const boost::json::value json = boost::json::parse(twitterText(state));
  for (auto _ : state) {
    std::int64_t sum = 0;
    const auto* statuses = json.as_object().if_contains("statuses");
    if (statuses != nullptr && statuses->is_array()) {
      for (const auto& status : statuses->get_array()) {
        const auto* object = status.if_object();
        // Each line tests the result of the one before, so a status that is not an object or lacks
        // user reaches the last test as null and adds nothing.
        const auto* user = object != nullptr ? object->if_contains("user") : nullptr;
        const auto* count =
            user != nullptr && user->is_object() ? user->get_object().if_contains("followers_count") : nullptr;
        if (count != nullptr && count->is_int64()) sum += count->get_int64();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JSONWalkStatuses_BoostJSON);

void BM_JSONWalkStatuses_SimdjsonDOM(benchmark::State& state) {
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (parser.parse(twitterText(state)).get(document) != simdjson::SUCCESS) return;
  for (auto _ : state) {
    std::int64_t sum = 0;
    simdjson::dom::array statuses;
    // This one test covers both a missing key and a value that is not an array; in either case the
    // sum stays 0.
    if (document["statuses"].get(statuses) == simdjson::SUCCESS) {
      for (const auto status : statuses) {
        std::int64_t count = 0;
        // An error from either lookup or from the integer conversion arrives here as the single
        // code, and the status is then left out of the sum.
        if (status["user"]["followers_count"].get_int64().get(count) == simdjson::SUCCESS) sum += count;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JSONWalkStatuses_SimdjsonDOM);

}  // namespace
