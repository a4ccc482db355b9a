#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/json_trees.hpp"
#include "support/json_reading.hpp"

namespace vq = Vestiquarion_macOS;

// Objects read from JSON share storage with the rest of their document; whatever part a caller
// keeps must outlive the rest, wherever and in whatever order the rest goes.

namespace {

using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSDictionary;
using vq::platform::NSJSONReadingOptions;
using vq::platform::NSJSONSerialization;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::ref_cast;

std::string compactText(const id& tree) {
  const auto data = NSJSONSerialization::dataWithJSONObject(tree, vq::platform::NSJSONWritingFragmentsAllowed);
  return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("<not written>");
}

// A document of `items` objects whose values differ with `salt`, so that a document read after
// another one of the same shape overwrites whatever memory the first one left behind.
std::string document(int items, int salt) {
  std::string text = "{\"items\":[";
  for (int i = 0; i < items; ++i) {
    if (i != 0) text += ',';
    const std::string n = std::to_string(i * 7 + salt);
    text += "{\"id\":" + n + ",\"name\":\"item " + n + "\",\"ratio\":" + n + ".25,\"big\":1844674407370955" +
            std::to_string(1000 + salt % 1000) + ",\"tags\":[\"t" + n + "\",null,true],\"nested\":{\"a\":{\"b\":[" +
            n + "]}},\"wide\":{";
    for (int k = 0; k < 12; ++k) text += (k != 0 ? ",\"w" : "\"w") + std::to_string(k) + "\":" + std::to_string(k + salt);
    text += "}}";
  }
  text += "],\"long\":\"" + std::string(5000, static_cast<char>('a' + salt % 26)) + "\",\"salt\":" +
          std::to_string(salt) + "}";
  return text;
}

using Pick = std::function<id(const Ref<NSDictionary>&)>;

id item(const Ref<NSDictionary>& root, std::size_t index) {
  return ref_cast<NSArray>(root->objectForTextKey("items"))->objectAtIndex(index);
}

// Large enough that freeing the document gives most of its storage back to the allocator (where the
// address sanitizer watches it), beyond what a thread keeps for the next document.
constexpr int kLargeDocumentItems = 4000;

TEST(JSONTreeLifetime, PartsOutliveTheirDocument) {
  const struct {
    const char* name;
    Pick pick;
  } picks[] = {
      {"short string", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 3))->objectForTextKey("name"); }},
      {"long string", [](const auto& root) { return root->objectForTextKey("long"); }},
      {"integer", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 5))->objectForTextKey("id"); }},
      {"unsigned", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 5))->objectForTextKey("big"); }},
      {"decimal", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 7))->objectForTextKey("ratio"); }},
      {"small dictionary", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 9))->objectForTextKey("nested"); }},
      {"wide dictionary", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 11))->objectForTextKey("wide"); }},
      {"array", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 13))->objectForTextKey("tags"); }},
      {"item", [](const auto& root) { return item(root, 150); }},
      {"last item", [](const auto& root) { return item(root, kLargeDocumentItems - 1); }},
      {"key", [](const auto& root) { return ref_cast<NSDictionary>(item(root, 2))->allKeys()[1]; }},
      {"last key", [](const auto& root) { return root->allKeys().back(); }},
  };
  for (const auto& pick : picks) {
    SCOPED_TRACE(pick.name);
    id kept;
    std::string expected;
    {
      const auto root = ref_cast<NSDictionary>(readJSON(document(kLargeDocumentItems, 1)));
      ASSERT_TRUE(root);
      kept = pick.pick(root);
      ASSERT_TRUE(kept);
      expected = compactText(kept);
    }
    // A document of the same shape takes the storage the first one gave back.
    ASSERT_TRUE(readJSON(document(kLargeDocumentItems, 2)));
    EXPECT_EQ(compactText(kept), expected);
    EXPECT_EQ(kept->description(), readJSON(expected)->description());
    if (const auto text = ref_cast<NSString>(kept)) {
      EXPECT_EQ(text->view().size(), text->str().size());
    }
  }
}

TEST(JSONTreeLifetime, PartsOfManyDocumentsInterleaved) {
  std::mt19937 random(11);
  std::vector<Ref<NSDictionary>> roots;
  std::vector<std::pair<id, std::string>> kept;
  for (int salt = 0; salt < 40; ++salt) {
    roots.push_back(ref_cast<NSDictionary>(readJSON(document(60, salt))));
    ASSERT_TRUE(roots.back());
    for (int i = 0; i < 20; ++i) {
      const auto entry = ref_cast<NSDictionary>(item(roots.back(), random() % 60));
      const auto values = entry->allValues();
      const id part = random() % 4 == 0 ? entry->allKeys()[random() % values.size()] : values[random() % values.size()];
      kept.emplace_back(part, compactText(part));
    }
  }
  std::shuffle(roots.begin(), roots.end(), random);
  while (!roots.empty()) {
    roots.pop_back();
    // Reading while others are freed hands the freed storage to the new objects.
    const id other = readJSON(document(30, static_cast<int>(roots.size()) + 100));
    ASSERT_TRUE(other);
  }
  std::shuffle(kept.begin(), kept.end(), random);
  for (const auto& [part, text] : kept) ASSERT_EQ(compactText(part), text);
  kept.clear();
}

// Many threads drop and read the values of one document at once: the shared keys, the numbers and
// the storage of the document are counted from every thread.
TEST(JSONTreeLifetimeConcurrency, ValuesOfOneDocumentDroppedOnManyThreads) {
  constexpr int kThreads = 16;
  constexpr int kItems = 4000;
  auto root = ref_cast<NSDictionary>(readJSON(document(kItems, 3)));
  ASSERT_TRUE(root);
  const auto items = ref_cast<NSArray>(root->objectForTextKey("items"));
  ASSERT_TRUE(items);
  std::vector<std::vector<id>> owned(kThreads);
  std::vector<std::vector<std::pair<id, long long>>> watched(kThreads);
  std::mt19937 random(3);
  for (int i = 0; i < kItems; ++i) {
    const id value = items->objectAtIndex(static_cast<std::size_t>(i));
    owned[static_cast<std::size_t>(i % kThreads)].push_back(value);
    const auto dictionary = ref_cast<NSDictionary>(value);
    // Another thread watches the same object, and one of its values on its own.
    const std::size_t watcher = (static_cast<std::size_t>(i) + 1 + random() % (kThreads - 1)) % kThreads;
    watched[watcher].emplace_back(value, i * 7 + 3);
    owned[watcher].push_back(dictionary->objectForTextKey(i % 2 == 0 ? "name" : "wide"));
  }
  std::atomic<int> ready{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<id> mine = std::move(owned[static_cast<std::size_t>(t)]);
      std::vector<std::pair<id, long long>> seen = std::move(watched[static_cast<std::size_t>(t)]);
      std::mt19937 order(static_cast<unsigned>(t));
      std::shuffle(mine.begin(), mine.end(), order);
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (std::size_t i = 0; i < mine.size() || i < seen.size(); ++i) {
        if (i < mine.size()) mine[i] = nullptr;
        if (i < seen.size()) {
          const auto dictionary = ref_cast<NSDictionary>(seen[i].first);
          const auto number = ref_cast<NSNumber>(dictionary->objectForTextKey("id"));
          const auto name = ref_cast<NSString>(dictionary->objectForKey(NSString::stringWithUTF8String("name")));
          if (!number || number->longLongValue() != seen[i].second || !name ||
              name->view() != "item " + std::to_string(seen[i].second) || dictionary->allKeys().size() != 7) {
            failed = true;
          }
        }
      }
      std::shuffle(seen.begin(), seen.end(), order);
      seen.clear();
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  root = nullptr;
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(failed.load());
  EXPECT_EQ(items->count(), static_cast<std::size_t>(kItems));
  EXPECT_EQ(ref_cast<NSString>(ref_cast<NSDictionary>(items->objectAtIndex(kItems - 1))->objectForTextKey("name"))->view(),
            "item " + std::to_string((kItems - 1) * 7 + 3));
}

// Trees read on one thread are freed on another, while that one reads its own: each thread's spare
// storage is filled from the others' documents.
TEST(JSONTreeLifetimeConcurrency, TreesFreedOnOtherThreads) {
  constexpr int kThreads = 8;
  constexpr int kDocuments = 60;
  std::mutex lock;
  std::vector<std::pair<id, std::string>> passed;
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      for (int i = 0; i < kDocuments; ++i) {
        const auto root = ref_cast<NSDictionary>(readJSON(document(40 + t, t * 1000 + i)));
        if (!root) {
          failed = true;
          return;
        }
        const id part = item(root, random() % 40);
        std::pair<id, std::string> taken;
        {
          const std::scoped_lock hold(lock);
          passed.emplace_back(random() % 2 == 0 ? id(root) : part, std::string());
          if (passed.size() > 4) {
            const std::size_t which = random() % passed.size();
            taken = std::move(passed[which]);
            passed.erase(passed.begin() + static_cast<std::ptrdiff_t>(which));
          }
        }
        if (taken.first && taken.first->description().empty()) failed = true;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(failed.load());
  for (const auto& [tree, text] : passed) EXPECT_FALSE(compactText(tree).empty());
}

}  // namespace

namespace {

// Documents larger than what reads keep for the next read give their memory back after each read,
// and later reads, on any thread, take that memory again: what they read is what they read the
// first time, beside small documents read in between, from data with room after the text and from
// bytes without (which are copied).
TEST(JSONTreeLifetimeConcurrency, DocumentsLargerThanWhatReadsKeep) {
  const std::string large = document(60000, 1);
  const std::string expected = compactText(readJSON(large));
  ASSERT_GT(expected.size(), large.size() / 2);
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2; ++i) {
        const id small = readJSON(document(30, t * 10 + i));
        const id tree = i == 0 ? readJSON(large)
                               : NSJSONSerialization::JSONObjectWithBytes(
                                     {reinterpret_cast<const unsigned char*>(large.data()), large.size()}, 0, nullptr);
        if (compactText(tree) != expected) failed = true;
        if (compactText(small) != compactText(readJSON(document(30, t * 10 + i)))) failed = true;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(failed.load());
}

}  // namespace
