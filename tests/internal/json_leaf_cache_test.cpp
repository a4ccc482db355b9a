#include "foundation/json/json_leaf_cache.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/objects/object_chunks.hpp"

namespace vq = Vestiquarion_macOS;

// The reader's cache of leaves shares the integers of a document while they repeat, and stops
// looking them up through runs where they do not; either way every number is the one read, and
// every reference the cache handed out stays good after it ends.

namespace {

using vq::platform::NSNumber;
using vq::platform::Ref;
using vq::platform::internal::LeafCache;
using vq::platform::internal::ObjectChunks;

// The numbers a cache gives for the values, in order, kept beyond the cache.
std::vector<Ref<NSNumber>> numbersOf(const std::vector<long long>& values) {
  ObjectChunks chunks;
  LeafCache::Slots slots;
  LeafCache cache(std::size_t{1} << 20, chunks, slots);
  std::vector<Ref<NSNumber>> numbers;
  numbers.reserve(values.size());
  for (const long long value : values) numbers.push_back(cache.integer(value));
  return numbers;
}

std::size_t distinctObjects(const std::vector<Ref<NSNumber>>& numbers, std::size_t from) {
  std::set<const NSNumber*> objects;
  for (std::size_t i = from; i < numbers.size(); ++i) objects.insert(numbers[i].get());
  return objects.size();
}

TEST(JSONLeafCache, IntegersAreTheValuesReadWhetherSharedOrNot) {
  std::mt19937_64 random(24);
  // A run of integers that never repeat, then one that repeats ten values over and over, then
  // random ones from a middling range: the cache stops looking in the first and resumes in the second.
  std::vector<long long> values;
  for (long long i = 0; i < 40'000; ++i) values.push_back(i * 7919 - 1'000'000);
  const std::size_t repeatsFrom = values.size();
  for (int i = 0; i < 40'000; ++i) values.push_back(static_cast<long long>(random() % 10));
  for (int i = 0; i < 40'000; ++i) values.push_back(static_cast<long long>(random() % 3000) - 1500);

  const std::vector<Ref<NSNumber>> numbers = numbersOf(values);
  ASSERT_EQ(numbers.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(numbers[i]) << i;
    ASSERT_EQ(numbers[i]->kind(), NSNumber::Kind::signedInteger) << i;
    ASSERT_EQ(numbers[i]->longLongValue(), values[i]) << i;
  }
  // Once the repeating run has been sampled, its ten values are ten objects.
  const std::size_t sampledAgain = repeatsFrom + 20'000;
  EXPECT_LE(distinctObjects({numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(repeatsFrom + 40'000)},
                            sampledAgain),
            10u);
  // The run that never repeats shares nothing, looked up or not.
  EXPECT_EQ(distinctObjects({numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(repeatsFrom)}, 0),
            repeatsFrom);
}

TEST(JSONLeafCache, KeysAndStringsAreTheirTextsWhetherSharedOrNot) {
  // 40,000 distinct texts (the keys of one wide object), then 40,000 drawn from twenty.
  std::vector<std::string> texts;
  for (int i = 0; i < 40'000; ++i) texts.push_back("k" + std::to_string(i));
  const std::size_t repeatsFrom = texts.size();
  for (int i = 0; i < 40'000; ++i) texts.push_back("name " + std::to_string(i * 7 % 20));
  for (const bool asKeys : {true, false}) {
    SCOPED_TRACE(asKeys ? "keys" : "values");
    ObjectChunks chunks;
    LeafCache::Slots slots;
    LeafCache cache(std::size_t{1} << 20, chunks, slots);
    std::vector<Ref<vq::platform::NSString>> strings;
    for (const std::string& text : texts) {
      vq::platform::internal::ReferenceBatch<vq::platform::NSString>* hint = nullptr;
      strings.push_back(asKeys ? cache.key(text, hint) : cache.string(text));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(strings[i]->view(), texts[i]) << i;
    std::set<const vq::platform::NSString*> late;
    for (std::size_t i = repeatsFrom + 20'000; i < texts.size(); ++i) late.insert(strings[i].get());
    EXPECT_LE(late.size(), 20u);
  }
}

}  // namespace
