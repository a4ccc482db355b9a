#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::id;
using vq::platform::NSDictionary;
using vq::platform::NSMutableDictionary;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;

id textKey(std::size_t i) { return NSString::stringWithUTF8String("key" + std::to_string(i)); }

// The reference: the live keys in the order they were first set, and their values.
struct Reference {
  std::vector<std::pair<std::size_t, int>> entries;

  auto find(std::size_t key) {
    return std::find_if(entries.begin(), entries.end(), [key](const auto& entry) { return entry.first == key; });
  }
};

void expectSame(const NSDictionary& dictionary, Reference& reference) {
  ASSERT_EQ(dictionary.count(), reference.entries.size());
  std::size_t i = 0;
  for (const auto& [key, object] : dictionary) {
    ASSERT_LT(i, reference.entries.size());
    EXPECT_EQ(vq::platform::ref_cast<NSString>(key)->str(), "key" + std::to_string(reference.entries[i].first));
    EXPECT_EQ(vq::platform::ref_cast<NSNumber>(object)->intValue(), reference.entries[i].second);
    ++i;
  }
}

// Sets, removals and look-ups in random turns, at sizes on both sides of the in-order search,
// against a plain list: order, count, and both kinds of look-up agree after every step.
TEST(NSMutableDictionary, RandomSetsAndRemovalsAgreeWithAReference) {
  std::mt19937 random(17);
  for (const std::size_t keySpace : {std::size_t{6}, std::size_t{40}, std::size_t{600}}) {
    SCOPED_TRACE(keySpace);
    auto dictionary = NSMutableDictionary::dictionary();
    Reference reference;
    for (int step = 0; step < 4000; ++step) {
      const std::size_t key = random() % keySpace;
      const auto found = reference.find(key);
      switch (random() % 4) {
        case 0:
        case 1:
          dictionary->setObjectForKey(NSNumber::numberWithInt(step), textKey(key));
          if (found == reference.entries.end()) {
            reference.entries.emplace_back(key, step);
          } else {
            found->second = step;
          }
          break;
        case 2:
          dictionary->removeObjectForKey(textKey(key));
          if (found != reference.entries.end()) reference.entries.erase(found);
          break;
        default: {
          const id object = dictionary->objectForKey(textKey(key));
          const id byText = dictionary->objectForTextKey("key" + std::to_string(key));
          EXPECT_EQ(object, byText);
          if (found == reference.entries.end()) {
            EXPECT_FALSE(object);
          } else {
            ASSERT_TRUE(object);
            EXPECT_EQ(vq::platform::ref_cast<NSNumber>(object)->intValue(), found->second);
          }
        }
      }
      ASSERT_EQ(dictionary->count(), reference.entries.size());
      if (step % 97 == 0) expectSame(*dictionary, reference);
    }
    expectSame(*dictionary, reference);
    for (const auto& [key, value] : std::vector(reference.entries)) dictionary->removeObjectForKey(textKey(key));
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_TRUE(dictionary->entries().empty());
  }
}

TEST(NSDictionary, LookUpByText) {
  std::vector<NSDictionary::Entry> entries;
  for (std::size_t i = 0; i < 100; ++i) entries.emplace_back(textKey(i), NSNumber::numberWithInt(static_cast<int>(i)));
  entries.emplace_back(NSNumber::numberWithInt(7), NSNumber::numberWithInt(-7));
  const auto dictionary = vq::platform::make<NSDictionary>(std::move(entries));
  EXPECT_EQ(vq::platform::ref_cast<NSNumber>(dictionary->objectForTextKey("key42"))->intValue(), 42);
  EXPECT_FALSE(dictionary->objectForTextKey("key100"));
  EXPECT_FALSE(dictionary->objectForTextKey("7"));
  EXPECT_FALSE(dictionary->objectForTextKey(""));
  EXPECT_FALSE(dictionary->hasOnlyTextKeys());

  const auto small = NSDictionary::dictionaryWithEntries({{textKey(1), textKey(2)}});
  EXPECT_EQ(small->objectForTextKey("key1"), small->objectForKey(textKey(1)));
  EXPECT_TRUE(small->hasOnlyTextKeys() && small->hasOnlyASCIITextKeys());
  const auto accented = NSDictionary::dictionaryWithEntries({{NSString::stringWithUTF8String("\u00e9"), textKey(2)}});
  EXPECT_TRUE(accented->hasOnlyTextKeys());
  EXPECT_FALSE(accented->hasOnlyASCIITextKeys());
  EXPECT_TRUE(accented->objectForTextKey("\u00e9"));

  auto changing = NSMutableDictionary::dictionary();
  changing->setObjectForKey(textKey(1), textKey(1));
  EXPECT_TRUE(changing->hasOnlyTextKeys());
  changing->setObjectForKey(textKey(1), NSNumber::numberWithInt(1));
  EXPECT_FALSE(changing->hasOnlyTextKeys());
  changing->removeObjectForKey(NSNumber::numberWithInt(1));
  EXPECT_TRUE(changing->hasOnlyTextKeys());
}

TEST(NSDictionary, KeepsTheFirstObjectAttachedUntilItChanges) {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObjectForKey(textKey(1), textKey(1));
  EXPECT_FALSE(dictionary->attached());
  const id first = NSNumber::numberWithInt(1);
  EXPECT_EQ(dictionary->attach(first), first);
  EXPECT_EQ(dictionary->attach(NSNumber::numberWithInt(2)), first);
  EXPECT_EQ(dictionary->attached(), first);
  dictionary->setObjectForKey(textKey(2), textKey(2));
  EXPECT_FALSE(dictionary->attached());
  dictionary->attach(first);
  dictionary->removeObjectForKey(textKey(2));
  EXPECT_FALSE(dictionary->attached());
}

// Keys whose hashes differ only above the low bits (NSNumber's hash is its value) still spread
// over the slots of a table that looks at the low bits.
TEST(NSDictionary, HashesAreMixedBeforeTheyPickASlot) {
  constexpr std::size_t kKeys = 40000;
  constexpr std::size_t kSlots = std::size_t{1} << 17;
  for (const int shift : {0, 20, 32, 40}) {
    SCOPED_TRACE(shift);
    std::unordered_set<std::size_t> slots;
    for (std::size_t i = 0; i < kKeys; ++i) {
      slots.insert(vq::platform::ObjectHash{}(NSNumber::numberWithLongLong(static_cast<long long>(i << shift))) &
                   (kSlots - 1));
    }
    // Random placement fills about 1 - e^(-40000/131072) of the slots touched: ~35,000 distinct.
    EXPECT_GT(slots.size(), 33000u);
  }
  std::vector<NSDictionary::Entry> entries;
  for (std::size_t i = 0; i < kKeys; ++i) {
    entries.emplace_back(NSNumber::numberWithLongLong(static_cast<long long>(i << 20)), NSNumber::numberWithInt(1));
  }
  EXPECT_EQ(vq::platform::make<NSDictionary>(std::move(entries))->count(), kKeys);
}

// Holes left by removals are closed by whichever reader first walks the entries, under the
// dictionary's own lock on its holes; look-ups on other threads meanwhile still answer.
TEST(NSDictionaryConcurrency, ReadersOfADictionaryWithHoles) {
  for (int round = 0; round < 20; ++round) {
    auto dictionary = NSMutableDictionary::dictionary();
    for (std::size_t i = 0; i < 200; ++i) dictionary->setObjectForKey(NSNumber::numberWithInt(1), textKey(i));
    for (std::size_t i = 0; i < 200; i += 3) dictionary->removeObjectForKey(textKey(i));
    const std::size_t expected = dictionary->count();
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
      readers.emplace_back([&, t] {
        for (std::size_t i = 0; i < 200; ++i) {
          if (t % 2 == 0) {
            EXPECT_EQ(dictionary->entries().size(), expected);
          }
          EXPECT_EQ(bool(dictionary->objectForTextKey("key" + std::to_string(i))), i % 3 != 0);
        }
      });
    }
    for (auto& reader : readers) reader.join();
  }
}

}  // namespace
