#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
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

// A key of its own class whose hash is its number's remainder by 4: many keys share a hash, and so
// a fingerprint and a first slot, while only equal numbers are equal keys.
class CollidingKey : public vq::platform::NSObject {
 public:
  explicit CollidingKey(int number) : number_(number) {}
  [[nodiscard]] std::size_t hash() const noexcept override { return static_cast<std::size_t>(number_ % 4); }
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override {
    const auto* key = dynamic_cast<const CollidingKey*>(other);
    return key != nullptr && key->number_ == number_;
  }

 protected:
  ~CollidingKey() override = default;

 private:
  int number_;
};

// Pairs of texts made by `text(i)` whose mixed hashes agree in their top 16 bits (the index's
// fingerprint) and in their low 12 bits (the first slot in any table of up to 4096 slots), so that
// the index meets both on one probe: `pairs` of them, flattened.
template <class Text>
std::vector<std::string> textsOfOneSlotAndFingerprint(std::size_t pairs, const Text& text) {
  std::unordered_map<std::size_t, std::string> seen;
  std::vector<std::string> found;
  for (std::size_t i = 0; found.size() < 2 * pairs; ++i) {
    std::string candidate = text(i);
    const std::size_t hash = vq::platform::mixedHash(NSString::hashOfText(candidate));
    const auto [first, inserted] = seen.try_emplace((hash >> 48) << 12 | (hash & 0xFFF), candidate);
    if (inserted) continue;
    found.push_back(std::move(first->second));
    found.push_back(std::move(candidate));
    seen.erase(first);
  }
  return found;
}

// Every kind of key the index tells apart in its own way: short texts (settled in the index alone)
// and long texts of one length and first 8 bytes (settled by comparing), each kind with pairs that
// share a fingerprint and a first slot, and such pairs of short texts a few bytes apart; numbers;
// and keys of a class of their own that share hashes. Random sets, removals and look-ups against
// std::unordered_map, and the order against a list; an immutable copy made from the entries with
// duplicates and entries without a key added agrees too.
TEST(NSMutableDictionary, KeysOfEveryKindAndCollidingFingerprintsAgreeWithAReference) {
  std::vector<std::string> texts =
      textsOfOneSlotAndFingerprint(4, [](std::size_t i) { return "c" + std::to_string(i); });
  for (std::string& text : textsOfOneSlotAndFingerprint(4, [](std::size_t i) {
         const std::string number = std::to_string(i);
         return "long-key-" + std::string(12 - number.size(), '0') + number;
       })) {
    texts.push_back(std::move(text));
  }
  for (std::size_t i = 0; i < 60; ++i) {
    texts.push_back(i % 2 == 0 ? "k" + std::to_string(i) : "shared-prefix" + std::to_string(i));
  }
  texts.push_back("");
  // For each length from 3 to 9 bytes, a pair as above that differs only in its last three bytes:
  // every byte of the prefix must count.
  for (std::size_t length = 3; length <= 9; ++length) {
    for (std::string& text : textsOfOneSlotAndFingerprint(1, [length](std::size_t i) {
           std::string text(length - 3, 'h');
           for (int digit = 0; digit < 3; ++digit) text += static_cast<char>('0' + (i >> (6 * digit) & 63));
           return text;
         })) {
      texts.push_back(std::move(text));
    }
  }
  // Key i names texts[i] below texts.size(), then numbers, then colliding keys.
  const std::size_t numbers = texts.size();
  const std::size_t colliding = numbers + 30;
  const std::size_t keySpace = colliding + 40;
  auto makeKey = [&](std::size_t i) -> id {
    if (i < numbers) return NSString::stringWithUTF8String(texts[i]);
    if (i < colliding) return NSNumber::numberWithLongLong(static_cast<long long>(i - numbers) << 20);
    return vq::platform::make<CollidingKey>(static_cast<int>(i - colliding));
  };
  std::mt19937 random(29);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // Rounds over a few keys stay around the in-order search; the others cross it many times.
    const std::size_t space = round % 3 == 0 ? 12 : keySpace;
    auto dictionary = NSMutableDictionary::dictionary();
    std::unordered_map<std::size_t, int> reference;
    std::vector<std::size_t> order;
    for (int step = 0; step < 6000; ++step) {
      const std::size_t key = random() % space;
      switch (random() % 5) {
        case 0:
        case 1:
          dictionary->setObjectForKey(NSNumber::numberWithInt(step), makeKey(key));
          if (reference.insert_or_assign(key, step).second) order.push_back(key);
          break;
        case 2:
          dictionary->removeObjectForKey(makeKey(key));
          if (reference.erase(key) != 0) order.erase(std::find(order.begin(), order.end(), key));
          break;
        default: {
          const auto found = reference.find(key);
          const id object = dictionary->objectForKey(makeKey(key));
          EXPECT_EQ(dictionary->borrowedObjectForKey(makeKey(key)), object.get());
          if (key < numbers) {
            EXPECT_EQ(dictionary->objectForTextKey(texts[key]), object);
            EXPECT_EQ(dictionary->borrowedObjectForTextKey(texts[key]), object.get());
          }
          if (found == reference.end()) {
            EXPECT_FALSE(object) << key;
          } else {
            ASSERT_TRUE(object) << key;
            EXPECT_EQ(vq::platform::ref_cast<NSNumber>(object)->intValue(), found->second);
          }
        }
      }
      ASSERT_EQ(dictionary->count(), reference.size());
      if (step % 500 != 0) continue;
      const auto entries = dictionary->entries();
      ASSERT_EQ(entries.size(), order.size());
      std::vector<NSDictionary::Entry> withDuplicates(entries.begin(), entries.end());
      for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(entries[i].first->isEqual(makeKey(order[i]).get())) << i;
        if (i % 3 == 0) withDuplicates.emplace_back(makeKey(order[i]), NSNumber::numberWithInt(-1));
        // Entries without a key are dropped; among the others they shift what an index fill looks
        // at ahead of its turn.
        if (i % 7 == 2) withDuplicates.emplace_back(nullptr, NSNumber::numberWithInt(-2));
      }
      const auto copy = vq::platform::make<NSDictionary>(std::move(withDuplicates));
      ASSERT_EQ(copy->count(), order.size());
      for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(copy->entries()[i].first->isEqual(makeKey(order[i]).get()));
        EXPECT_EQ(vq::platform::ref_cast<NSNumber>(copy->objectForKey(makeKey(order[i])))->intValue(),
                  i % 3 == 0 ? -1 : reference[order[i]]);
      }
      EXPECT_FALSE(copy->objectForTextKey("absent"));
    }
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

TEST(NSDictionary, KeepsTheFirstCompanionUntilItChanges) {
  using vq::platform::internal::DictionaryCompanion;
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObjectForKey(textKey(1), textKey(1));
  EXPECT_FALSE(DictionaryCompanion::of(*dictionary));
  const id first = NSNumber::numberWithInt(1);
  EXPECT_EQ(DictionaryCompanion::keep(*dictionary, first), first);
  EXPECT_EQ(DictionaryCompanion::keep(*dictionary, NSNumber::numberWithInt(2)), first);
  EXPECT_EQ(DictionaryCompanion::of(*dictionary), first);
  dictionary->setObjectForKey(textKey(2), textKey(2));
  EXPECT_FALSE(DictionaryCompanion::of(*dictionary));
  DictionaryCompanion::keep(*dictionary, first);
  dictionary->removeObjectForKey(textKey(2));
  EXPECT_FALSE(DictionaryCompanion::of(*dictionary));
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
// dictionary's own lock on its holes; look-ups on other threads meanwhile still answer: without
// waiting in the index of a larger dictionary, under the lock in a small one searched in order.
// Changes after that bring the index's positions up to date.
TEST(NSDictionaryConcurrency, ReadersOfADictionaryWithHoles) {
  for (const std::size_t size : {std::size_t{6}, std::size_t{200}}) {
    SCOPED_TRACE(size);
    for (int round = 0; round < 20; ++round) {
      auto dictionary = NSMutableDictionary::dictionary();
      for (std::size_t i = 0; i < size; ++i) dictionary->setObjectForKey(NSNumber::numberWithInt(1), textKey(i));
      for (std::size_t i = 0; i < size; i += 3) dictionary->removeObjectForKey(textKey(i));
      const std::size_t expected = dictionary->count();
      std::vector<std::thread> readers;
      for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&, t] {
          for (std::size_t i = 0; i < size; ++i) {
            if (t % 2 == 0) {
              EXPECT_EQ(dictionary->entries().size(), expected);
            }
            EXPECT_EQ(dictionary->borrowedObjectForTextKey("key" + std::to_string(i)) != nullptr, i % 3 != 0);
            EXPECT_EQ(bool(dictionary->objectForKey(textKey(i))), i % 3 != 0);
          }
        });
      }
      for (auto& reader : readers) reader.join();
      dictionary->removeObjectForKey(textKey(1));
      dictionary->setObjectForKey(NSNumber::numberWithInt(2), textKey(2));
      EXPECT_FALSE(dictionary->objectForKey(textKey(1)));
      EXPECT_EQ(vq::platform::ref_cast<NSNumber>(dictionary->objectForTextKey("key2"))->intValue(), 2);
      EXPECT_EQ(dictionary->count(), expected - 1);
    }
  }
}

}  // namespace
