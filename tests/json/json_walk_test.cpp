// Walking arrays and dictionaries in place, and what keeps the objects alive while a walk or a chain
// of lookups holds them. The lifetimes are proved under AddressSanitizer: a value that outlived what
// it borrows from would be read after it was freed.
#include "Vestiquarion_macOS/json/json_value.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <ranges>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/json/json_text.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/json_trees.hpp"

namespace {

using Vestiquarion_macOS::compactJSONText;
using Vestiquarion_macOS::JSON;
using Vestiquarion_macOS::MaybeJSON;
using vq::platform::box;
using vq::platform::id;
using vq::platform::NSDictionary;
using vq::platform::NSMutableDictionary;
using vq::platform::ref_cast;

static_assert(std::ranges::input_range<JSON::Elements> && std::ranges::sized_range<JSON::Elements>);
static_assert(std::ranges::input_range<JSON::Entries> && std::ranges::sized_range<JSON::Entries>);
static_assert(std::is_same_v<std::ranges::range_reference_t<JSON::Elements>, const JSON&>);

JSON parsed(std::string_view text) {
  auto json = JSON::fromData(text);
  EXPECT_TRUE(json) << text;
  return json ? *json : JSON(nullptr);
}

TEST(JSONElements, WalksTheArrayInOrder) {
  const JSON json = parsed(R"({"a":[1,"x",null,[true],{"k":2}]})");
  const auto copied = json["a"].array();
  ASSERT_TRUE(copied);
  std::size_t i = 0;
  for (const JSON& element : json["a"].elements()) {
    ASSERT_LT(i, copied->size());
    EXPECT_EQ(element.object(), (*copied)[i].object()) << i;
    ++i;
  }
  EXPECT_EQ(i, 5u);
  std::vector<std::string> texts;
  for (auto element : json["a"].elements()) texts.push_back(compactJSONText(element));
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "\"x\"", "null", "[true]", R"({"k":2})"}));
  EXPECT_EQ(json["a"].elements().size(), 5u);
  EXPECT_EQ(json["a"][3].elements().begin()->boolean(), true);
  const auto walked = json["a"].elements();
  EXPECT_EQ(std::distance(walked.begin(), walked.end()), 5);
}

TEST(JSONElements, EmptyForEveryOtherKind) {
  const JSON json = parsed(R"({"o":{"k":1},"s":"abc","n":1,"z":null,"e":[]})");
  for (std::string_view key : {"o", "s", "n", "z", "e", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(json[key].elements().empty());
    EXPECT_EQ(json[key].elements().begin(), json[key].elements().end());
  }
  EXPECT_TRUE(JSON(nullptr).elements().empty());
  EXPECT_TRUE(MaybeJSON().elements().empty());
  EXPECT_TRUE(json.elements().empty());
}

TEST(JSONEntries, WalksTheDictionaryInItsOrder) {
  const JSON json = parsed(R"({"user":{"name":"ann","id":7,"tags":["a"],"":null}})");
  std::vector<std::pair<std::string, std::string>> seen;
  for (const auto& [key, value] : json["user"].entries()) seen.emplace_back(key, compactJSONText(value));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"name", "\"ann\""}, {"id", "7"}, {"tags", R"(["a"])"}, {"", "null"}};
  EXPECT_EQ(seen, expected);
  for (auto [key, value] : json["user"].entries()) EXPECT_EQ(json["user"][key]->object(), value.object()) << key;
  EXPECT_EQ(json["user"].entries().size(), 4u);
}

TEST(JSONEntries, EmptyForEveryOtherKind) {
  const JSON json = parsed(R"({"a":[1,2],"s":"abc","n":1,"z":null,"e":{}})");
  for (std::string_view key : {"a", "s", "n", "z", "e", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(json[key].entries().empty());
  }
  // A dictionary with a key that is not text is not of kind dictionary.
  EXPECT_TRUE(JSON(box(std::map<int, int>{{1, 1}})).entries().empty());
  EXPECT_TRUE(MaybeJSON().entries().empty());
}

// Canonically equivalent keys that are different texts come one by one, as the dictionary holds them.
TEST(JSONEntries, EquivalentKeysComeAsTheyAre) {
  const JSON json = parsed(R"({"\u00e9":1,"e\u0301":2})");
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.entries()) keys.emplace_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"\u00e9", "e\u0301"}));
  EXPECT_EQ(json.dictionary()->size(), 1u);
}

// The range holds its container: the document read in the loop's own line dies before the loop
// starts, yet every element is still there.
TEST(JSONElements, SafeOverTheResultOfATemporary) {
  const std::string text = R"({"statuses":[{"id":1},{"id":2},{"id":3}],"user":{"a":1,"b":2}})";
  std::int64_t sum = 0;
  for (const JSON& status : JSON::fromData(std::string_view(text))["statuses"].elements()) {
    sum += status["id"].integer().value_or(100);
  }
  EXPECT_EQ(sum, 6);
  std::string keys;
  for (const auto& [key, value] : JSON::fromData(std::string_view(text))["user"].entries()) {
    keys += std::string(key) + std::to_string(*value.integer());
  }
  EXPECT_EQ(keys, "a1b2");
}

// What a walk gives by reference is borrowed; every copy or move of it, and every value found from
// it, keeps its object alive on its own once the walk and the document are gone.
TEST(JSONElements, CopiesOutliveTheWalkAndTheDocument) {
  std::vector<JSON> kept;
  std::vector<MaybeJSON> found;
  std::vector<std::pair<std::string, JSON>> entries;
  MaybeJSON first;
  {
    auto document = JSON::fromData(std::string_view(R"([{"name":"a"},{"name":"b"},{"name":"c"}])"));
    ASSERT_TRUE(document);
    auto elements = document->elements();
    for (const JSON& element : elements) {
      kept.push_back(element);
      found.push_back(element["name"]);
      for (const auto& entry : element.entries()) entries.emplace_back(std::string(entry.key), entry.value);
    }
    auto it = elements.begin();
    first = *it;
    auto copy = it;
    ++it;
    EXPECT_EQ((*copy)["name"].string(), "a");
    EXPECT_EQ((*it)["name"].string(), "b");
    document.reset();
  }
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2]["name"].string(), "c");
  EXPECT_EQ(found[1].string(), "b");
  EXPECT_EQ(entries[0].second.string(), "a");
  EXPECT_EQ(first["name"].string(), "a");
}

// A value found by a chain keeps what it needs alive after the document and every step are gone,
// whether the chain started from a held value or a temporary one, by index or by key, through small
// dictionaries (searched in order) or large ones (hashed).
TEST(JSONSubscript, ChainedValuesOutliveTheDocument) {
  std::string wide = "{";
  for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i) + "\":{\"v\":[" + std::to_string(i) + "]},";
  wide.back() = '}';
  const std::string text = R"({"small":{"a":{"b":[10,{"c":"deep"}]}},"wide":)" + wide + "}";
  MaybeJSON fromHeld;
  MaybeJSON fromTemporary;
  MaybeJSON throughWide;
  MaybeJSON missing;
  {
    const auto document = JSON::fromData(std::string_view(text));
    ASSERT_TRUE(document);
    fromHeld = document["small"]["a"]["b"][1]["c"];
    throughWide = document["wide"]["k77"]["v"][0];
    missing = document["small"]["a"]["nope"]["c"];
  }
  fromTemporary = JSON::fromData(std::string_view(text))["small"]["a"]["b"][1]["c"];
  EXPECT_EQ(fromHeld.string(), "deep");
  EXPECT_EQ(fromTemporary.string(), "deep");
  EXPECT_EQ(throughWide.integer(), 77);
  EXPECT_FALSE(missing);
}

// A value moved from by a lookup is left as nil, holding nothing it could read after its object died.
TEST(JSONSubscript, LookupOnAMovedValueLeavesItNil) {
  auto document = JSON::fromData(std::string_view(R"({"a":{"b":1}})"));
  ASSERT_TRUE(document);
  JSON root = *document;
  document.reset();
  auto a = std::move(root)["a"];
  EXPECT_EQ(a["b"].integer(), 1);
  a.reset();
  EXPECT_FALSE(root.object());
  EXPECT_FALSE(root["a"]);
  JSON list = JSON(box(std::vector<int>{4, 5}));
  EXPECT_EQ(std::move(list)[1].integer(), 5);
  EXPECT_TRUE(list.elements().empty());
}

// Through a dictionary that can change, a chain takes a reference of its own to the value it finds:
// removing the entry afterwards does not pull the value from under it.
TEST(JSONSubscript, ValuesFoundInAMutableDictionaryHoldThemselves) {
  const auto inner = NSMutableDictionary::dictionary();
  inner->setObjectForKey(box(std::vector<std::string>{"x", "y"}), box("list"));
  const auto outer = NSDictionary::dictionaryWithEntries({{box("inner"), inner}});
  const JSON json(outer);
  const auto list = json["inner"]["list"];
  const auto second = json["inner"]["list"][1];
  inner->removeAllObjects();
  EXPECT_EQ(list[0].string(), "x");
  EXPECT_EQ(second.string(), "y");
  EXPECT_FALSE(json["inner"]["list"]);
}

// Chains and walks over one document from many threads, each thread also keeping values found past
// the document's own end: the references passed along chains keep the counts right.
TEST(JSONWalkConcurrency, ChainsAndWalksFromManyThreads) {
  std::string text = R"({"statuses":[)";
  for (int i = 0; i < 100; ++i) {
    text += R"({"id":)" + std::to_string(i) + R"(,"user":{"name":"u)" + std::to_string(i) + R"("}},)";
  }
  text.back() = ']';
  text += "}";
  for (int round = 0; round < 10; ++round) {
    auto document = JSON::fromData(std::string_view(text));
    ASSERT_TRUE(document);
    std::atomic<int> wrong{0};
    std::vector<std::vector<MaybeJSON>> kept(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t, json = *document] {
        for (int i = t; i < 100; i += 4) {
          if (json["statuses"][i]["user"]["name"].string() != "u" + std::to_string(i)) ++wrong;
          kept[static_cast<std::size_t>(t)].push_back(json["statuses"][i]["user"]);
        }
        std::int64_t sum = 0;
        for (const JSON& status : json["statuses"].elements()) sum += status["id"].integer().value_or(0);
        if (sum != 4950) ++wrong;
      });
    }
    document.reset();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(kept[1][2]["name"].string(), "u9");
  }
}

// Lookups by key, in held values and along chains, against the dictionary's own hashed objectForKey
// (and absent for keys that are not there), in random documents with dictionaries of every size
// around the point where the search in order gives way to hashing; elements() and entries() against
// the platform objects.
TEST(JSONSubscript, AgreesWithTheDictionaryOnRandomDocuments) {
  std::mt19937 random(20261225);
  std::vector<std::string> texts;
  RandomJSON documents(1225);
  for (int i = 0; i < 300; ++i) texts.push_back(documents.document());
  for (std::size_t size : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 40u, 47u, 48u, 49u, 64u, 200u}) {
    std::string text = "{";
    for (std::size_t k = 0; k < size; ++k) {
      // Keys of one length that differ late, and keys of many lengths.
      const std::string key =
          k % 2 ? "key" + std::to_string(1000 + k) : std::string(1 + random() % 20, static_cast<char>('a' + k % 26));
      text += "\"" + key + "\":" + std::to_string(k) + ",";
    }
    text.back() = '}';
    texts.push_back(size ? text : "{}");
  }
  std::size_t lookups = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 200));
    const id tree = vq::platform::NSJSONSerialization::JSONObjectWithBytes(
        {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, 0);
    ASSERT_TRUE(tree);
    std::vector<std::pair<JSON, id>> pending{{JSON(tree), tree}};
    while (!pending.empty()) {
      auto [json, object] = std::move(pending.back());
      pending.pop_back();
      if (const auto dictionary = ref_cast<NSDictionary>(object)) {
        const auto entries = dictionary->entries();
        const auto merged = json.dictionary();
        ASSERT_TRUE(merged);
        ASSERT_EQ(json.entries().size(), entries.size());
        std::size_t i = 0;
        for (const auto& [key, value] : json.entries()) {
          ASSERT_EQ(key, ref_cast<vq::platform::NSString>(entries[i].first)->view());
          ASSERT_EQ(value.object(), entries[i].second);
          // What dictionary() holds under the key (the last of canonically equivalent keys).
          const id expected = merged->at(std::string(key)).object();
          if (dictionary->hasOnlyASCIITextKeys()) {
            ASSERT_EQ(expected, dictionary->objectForKey(entries[i].first));
          }
          ASSERT_EQ(json[key]->object(), expected) << key;
          ASSERT_EQ(JSON(json)[key]->object(), expected) << key;
          ASSERT_FALSE(json[std::string(key) + "\x01"]);
          ++lookups;
          pending.emplace_back(value, entries[i].second);
          ++i;
        }
      } else if (const auto array = ref_cast<vq::platform::NSArray>(object)) {
        ASSERT_EQ(json.elements().size(), array->count());
        std::size_t i = 0;
        for (const JSON& element : json.elements()) {
          ASSERT_EQ(element.object(), array->objectAtIndex(i));
          ASSERT_EQ(JSON(json)[static_cast<std::int64_t>(i)]->object(), array->objectAtIndex(i));
          pending.emplace_back(element, array->objectAtIndex(i));
          ++i;
        }
      }
    }
  }
  EXPECT_GT(lookups, 5000u);
}

// A key is told apart from one of the same length by its first and last words, and by the bytes
// between them when it is longer than 16: keys of every length to 40 that differ from one another in
// a single byte, at each place in turn, each found with its own value, and a key one byte off at each
// place absent; in dictionaries searched in order and in larger ones (searched in order, then
// hashed), read from text and boxed. Each key sought is a view of exactly its bytes, so that under
// AddressSanitizer a comparison that reads past it fails.
TEST(JSONSubscript, KeysOfOneLengthAreToldApartByEveryByte) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string base;
    for (std::size_t i = 0; i < length; ++i) base += static_cast<char>('a' + i * 7 % 26);
    std::map<std::string, int> entries{{base, -1}};
    for (std::size_t at = 0; at < length; ++at) {
      std::string key = base;
      key[at] = static_cast<char>(key[at] - 'a' + 'A');
      entries[key] = static_cast<int>(at);
    }
    for (const std::size_t fillers : {0u, 60u}) {
      SCOPED_TRACE("length " + std::to_string(length) + ", " + std::to_string(fillers) + " more keys");
      auto all = entries;
      for (std::size_t i = 0; i < fillers; ++i) all["~" + std::to_string(i)] = 1000;
      std::string text = "{";
      for (const auto& [key, value] : all) text += "\"" + key + "\":" + std::to_string(value) + ",";
      text.back() = '}';
      for (const JSON& json : {parsed(text), JSON(box(all))}) {
        auto lookUp = [&json](const std::string& key) {
          const auto exact = std::make_unique<char[]>(key.size());
          std::copy(key.begin(), key.end(), exact.get());
          return json[std::string_view(exact.get(), key.size())];
        };
        for (const auto& [key, value] : entries) {
          ASSERT_EQ(lookUp(key).integer(), value) << key;
          for (std::size_t at = 0; at < length; ++at) {
            std::string miss = key;
            miss[at] = '#';
            ASSERT_FALSE(lookUp(miss)) << miss;
          }
        }
      }
    }
  }
}

}  // namespace
