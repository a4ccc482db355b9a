/*
 * Reads JSON objects into dictionaries and checks lookups, key order, duplicates, mutation and
 * concurrent first searches. Texts are generated together with their expected contents, so each
 * answer is compared with a plain map, a list of keys or a dictionary built by hand. Where both
 * reading paths are run, the stepwise flag of readObject picks one, and they must agree. Lookups
 * go by key object and by raw text, two routes that must lead to the same value.
 */
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/json_reading.hpp"
#include "support/json_trees.hpp"

namespace vq = Vestiquarion_macOS;

// Dictionaries as the JSON reader builds them: placed with their entries and index beside them
// when small, on their own when large, mutable with the option, by either of the reader's paths.

namespace {

using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSDictionary;
using vq::platform::NSJSONReadingMutableContainers;
using vq::platform::NSJSONReadingOptions;
using vq::platform::NSJSONSerialization;
using vq::platform::NSMutableDictionary;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::ref_cast;

// Gives null both when the text is refused and when its top-level value is not a dictionary, so
// callers assert the result before using it.
Ref<NSDictionary> readObject(const std::string& text, NSJSONReadingOptions options, bool stepwise) {
  return ref_cast<NSDictionary>(stepwise ? readJSONStepwise(text, options) : readJSON(text, options));
}

// Nothing is escaped here: a key must hold no quote, backslash or control character.
std::string jsonKey(const std::string& key) { return "\"" + key + "\""; }

// Keys k0 … k(n-1), one beyond 64 bytes and one beyond ASCII among them, then k0, the middle key
// and the long key again with new values: duplicates keep the first place and take the last value.
TEST(DictionaryFromJSON, LookupsOrderAndDuplicates) {
  const std::string longKey = std::string(70, 'L');
  for (const std::size_t size : {std::size_t{3}, std::size_t{8}, std::size_t{9}, std::size_t{40}, std::size_t{300}}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < size; ++i) keys.push_back("k" + std::to_string(i));
    keys[1] = longKey;
    keys[2] = "caf\xC3\xA9";
    std::map<std::string, long long> expected;
    std::string text = "{";
    for (std::size_t i = 0; i < size; ++i) {
      text += jsonKey(keys[i]) + ":" + std::to_string(i) + ",";
      expected[keys[i]] = static_cast<long long>(i);
    }
    text += jsonKey(keys[0]) + ":-1," + jsonKey(keys[size / 2]) + ":-2," + jsonKey(longKey) + ":-3}";
    // These assignments follow the order of the repeated keys in the text. With size 3 the middle
    // key is keys[1], the long key itself: it gets -2 and then -3, and -3 must remain.
    expected[keys[0]] = -1;
    expected[keys[size / 2]] = -2;
    expected[longKey] = -3;

    // The reference gets each key once, in order of first appearance and with its final value, so
    // it is what the reader must arrive at after resolving the duplicates.
    std::vector<NSDictionary::Entry> built;
    for (const std::string& key : keys) built.emplace_back(vq::platform::box(key), vq::platform::box(expected[key]));
    const auto reference = vq::platform::make<NSDictionary>(std::move(built));

    for (const NSJSONReadingOptions options : {NSJSONReadingOptions{0}, NSJSONReadingMutableContainers}) {
      for (const bool stepwise : {false, true}) {
        SCOPED_TRACE("size " + std::to_string(size) + " options " + std::to_string(options) +
                     (stepwise ? " stepwise" : " tape"));
        const auto dictionary = readObject(text, options, stepwise);
        ASSERT_TRUE(dictionary);
        ASSERT_EQ(dictionary->count(), size);
        // The result is mutable exactly when the option was given.
        EXPECT_EQ(options != 0, ref_cast<NSMutableDictionary>(dictionary) != nullptr);
        const std::vector<id> allKeys = dictionary->allKeys();
        ASSERT_EQ(allKeys.size(), size);
        for (std::size_t i = 0; i < size; ++i) {
          EXPECT_EQ(ref_cast<NSString>(allKeys[i])->view(), keys[i]);
          const auto byKey = ref_cast<NSNumber>(dictionary->objectForKey(NSString::stringWithUTF8String(keys[i])));
          const auto byText = ref_cast<NSNumber>(dictionary->objectForTextKey(keys[i]));
          ASSERT_TRUE(byKey) << keys[i];
          ASSERT_TRUE(byText) << keys[i];
          EXPECT_EQ(byKey->longLongValue(), expected[keys[i]]);
          // Both lookups must return the very same object, not just equal numbers.
          EXPECT_EQ(byText.get(), byKey.get());
        }
        // Three misses: the first unused number, a key that shares all 70 bytes of the long key
        // and adds one, and a key that is not a string.
        EXPECT_FALSE(dictionary->objectForTextKey("k" + std::to_string(size)));
        EXPECT_FALSE(dictionary->objectForTextKey(longKey + "L"));
        EXPECT_FALSE(dictionary->objectForKey(vq::platform::box(0)));
        EXPECT_TRUE(dictionary->isEqual(reference.get()));
        EXPECT_TRUE(reference->isEqual(dictionary.get()));
        EXPECT_EQ(dictionary->description(), reference->description());
        // The other reading path must give the same tree for the same text and options.
        EXPECT_EQ(treeDifference(dictionary.get(), readObject(text, options, !stepwise).get()), "");
      }
    }
  }
}

// Objects of distinct keys, in a document small enough that its keys crowd the reader's cache of
// shared strings and in one large enough that they mostly do not; each object also follows one
// with the same first keys at the same depth, and holds another object with the same keys.
std::string objectsOfDistinctKeys(std::size_t size, bool largeDocument, std::vector<std::string>& keys) {
  keys.clear();
  // 100003 is prime, so the remainders are distinct for any i below it: i = 1 gives key7919 and i
  // = 13 gives key2944, since 102947 - 100003 = 2944. The numbers are thus scattered rather than
  // ascending.
  for (std::size_t i = 0; i < size; ++i) keys.push_back("key" + std::to_string(i * 7919 % 100003));
  // Writes the first count keys, each with its index as value, except that keys[0] holds inner.
  // The last comma is overwritten by the closing brace, so count must be at least 1.
  auto object = [&](std::size_t count, const std::string& inner) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) text += jsonKey(keys[i]) + ":" + (i == 0 ? inner : std::to_string(i)) + ",";
    text.back() = '}';
    return text;
  };
  const std::string padding = largeDocument ? R"(,"padding":")" + std::string(200000, 'p') + "\"" : "";
  // For size 9, "first" has keys 0 to 4 and "second" has all nine, with another object of the same
  // nine keys under keys[0].
  return R"({"first":)" + object(size / 2 + 1, "0") + R"(,"second":)" + object(size, object(size, "0")) + padding + "}";
}

// Dictionaries of distinct keys build their index when first searched; every key must be found
// then, by object and by text, and no other.
TEST(DictionaryFromJSON, DistinctKeysAreFoundOnFirstAndLaterLookups) {
  for (const std::size_t size : {std::size_t{9}, std::size_t{40}, std::size_t{300}, std::size_t{5000}}) {
    for (const bool largeDocument : {false, true}) {
      SCOPED_TRACE("size " + std::to_string(size) + (largeDocument ? " large document" : " small document"));
      std::vector<std::string> keys;
      const auto document = readObject(objectsOfDistinctKeys(size, largeDocument, keys), 0, false);
      ASSERT_TRUE(document);
      const auto second = ref_cast<NSDictionary>(document->objectForTextKey("second"));
      ASSERT_TRUE(second);
      const auto inner = ref_cast<NSDictionary>(second->objectForTextKey(keys[0]));
      ASSERT_TRUE(inner);
      // Index 0 is left out of the loops below because its value differs: a dictionary in second,
      // the number 0 in inner.
      for (const Ref<NSDictionary>& dictionary : {second, inner}) {
        ASSERT_EQ(dictionary->count(), size);
        // The first search of inner falls in round 0, while second was already searched once above
        // to reach inner. Round 1 repeats every lookup on dictionaries that have been searched in
        // full.
        for (int round = 0; round < 2; ++round) {
          for (std::size_t i = 1; i < size; ++i) {
            const auto byText = ref_cast<NSNumber>(dictionary->objectForTextKey(keys[i]));
            ASSERT_TRUE(byText) << keys[i];
            EXPECT_EQ(byText->longLongValue(), static_cast<long long>(i));
            EXPECT_EQ(dictionary->objectForKey(NSString::stringWithUTF8String(keys[i])).get(), byText.get());
          }
          // Remainders stop at 100002, so key100003 cannot have been generated; "first" is a key
          // of the enclosing document only.
          EXPECT_FALSE(dictionary->objectForTextKey("key100003"));
          EXPECT_FALSE(dictionary->objectForKey(NSString::stringWithUTF8String("first")));
        }
      }
    }
  }
}

// Many threads search dictionaries that no one has searched yet, all at once: one builds each
// index while the others search in order, and all find the same.
TEST(DictionaryFromJSONConcurrency, FirstLookupsOnManyThreads) {
  std::vector<std::string> keys;
  const std::string text = objectsOfDistinctKeys(200, true, keys);
  for (int trial = 0; trial < 20; ++trial) {
    // The document is read anew in each trial because a dictionary is unsearched only once.
    // Fetching "second" searches the outer document and leaves second itself untouched for the
    // threads.
    const auto document = readObject(text, 0, false);
    ASSERT_TRUE(document);
    const auto second = ref_cast<NSDictionary>(document->objectForTextKey("second"));
    ASSERT_TRUE(second);
    std::vector<std::size_t> found(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < found.size(); ++t) {
      // Each thread writes only its own slot of found, and the slots are read after the joins, so
      // the counters need no lock.
      threads.emplace_back([&, t] {
        for (std::size_t i = 1; i < keys.size(); ++i) {
          // Thread t steps through the keys with stride t + 1, so the threads ask in different
          // orders. Some strides repeat keys or land on keys[0], yet each lookup must hit, giving
          // 199 per thread for 200 keys.
          if (second->objectForTextKey(keys[(i * (t + 1)) % keys.size()])) ++found[t];
        }
      });
    }
    for (auto& thread : threads) thread.join();
    for (const std::size_t count : found) EXPECT_EQ(count, keys.size() - 1);
  }
}

TEST(DictionaryFromJSON, MutableContainersStillChange) {
  std::string text = "{";
  for (int i = 0; i < 30; ++i) text += (i != 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += ",\"k3\":33}";
  for (const bool stepwise : {false, true}) {
    SCOPED_TRACE(stepwise ? "stepwise" : "tape");
    auto dictionary = ref_cast<NSMutableDictionary>(readObject(text, NSJSONReadingMutableContainers, stepwise));
    ASSERT_TRUE(dictionary);
    std::map<std::string, long long> model;
    // The repeated k3 at the end of the text replaces the earlier 3 with 33.
    for (int i = 0; i < 30; ++i) model["k" + std::to_string(i)] = i == 3 ? 33 : i;
    // The fixed seed gives the same sequence of edits on each run and for both paths.
    std::mt19937 random(5);
    for (int step = 0; step < 3000; ++step) {
      // Keys range to k59 while the text holds only k0 to k29, so the steps also insert new keys
      // and remove absent ones.
      const std::string key = "k" + std::to_string(random() % 60);
      if (random() % 3 == 0) {
        dictionary->removeObjectForKey(vq::platform::box(key));
        model.erase(key);
      } else {
        dictionary->setObjectForKey(vq::platform::box(step), vq::platform::box(key));
        model[key] = step;
      }
      // The full comparison runs at steps 0, 100 and so on up to 2900; the edits after that are
      // covered only by the entry count below.
      if (step % 100 != 0) continue;
      ASSERT_EQ(dictionary->count(), model.size());
      for (const auto& [modelKey, value] : model) {
        const auto found = ref_cast<NSNumber>(dictionary->objectForTextKey(modelKey));
        ASSERT_TRUE(found) << modelKey;
        EXPECT_EQ(found->longLongValue(), value);
      }
    }
    // entries() must not include pairs that were removed.
    EXPECT_EQ(dictionary->entries().size(), model.size());
  }
}

TEST(DictionaryFromJSON, AllKeysAndValuesLeaveOutRemovedEntries) {
  auto dictionary = ref_cast<NSMutableDictionary>(
      readObject(R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10})", NSJSONReadingMutableContainers,
                 false));
  ASSERT_TRUE(dictionary);
  // Removing from the middle would leave gaps at b and e if the lists were copied slot by slot.
  dictionary->removeObjectForKey(vq::platform::box("b"));
  dictionary->removeObjectForKey(vq::platform::box("e"));
  ASSERT_EQ(dictionary->count(), 8u);
  const std::vector<id> keys = dictionary->allKeys();
  const std::vector<id> values = dictionary->allValues();
  ASSERT_EQ(keys.size(), 8u);
  ASSERT_EQ(values.size(), 8u);
  const char* expected[] = {"a", "c", "d", "f", "g", "h", "i", "j"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_TRUE(keys[i]);
    EXPECT_EQ(ref_cast<NSString>(keys[i])->view(), expected[i]);
    // The two lists run in parallel: values[i] must belong to keys[i] after the removals as well.
    EXPECT_TRUE(values[i]->isEqual(dictionary->objectForKey(keys[i]).get()));
  }
}

}  // namespace
