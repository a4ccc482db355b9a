#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/json_documents.hpp"
#include "support/json_reading.hpp"
#include "support/json_trees.hpp"

namespace vq = Vestiquarion_macOS;

// The reader builds trees two ways: from simdjson's tape, and stepwise for what the tape cannot
// hold (integers beyond 64 bits, which then make the whole text go stepwise). It reads the text
// where it lies when the data has slack after it, and from a padded copy otherwise (bytes given
// without an NSData are always copied). Every way must build the same tree. The two builders are
// also held against each other directly, without the reader, in tests/internal/.

namespace {

using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSDictionary;
using vq::platform::NSJSONReadingFragmentsAllowed;
using vq::platform::NSJSONReadingMutableContainers;
using vq::platform::NSJSONReadingOptions;
using vq::platform::NSJSONSerialization;
using vq::platform::NSMutableDictionary;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::ref_cast;

// An integer that no 64-bit type holds.
constexpr std::string_view kBeyond64Bits = "100000000000000000000000";

// Data with slack after the text, which is parsed where it is.
Ref<NSData> withSlack(std::string_view text) { return NSData::dataWithBytes(text.data(), text.size()); }

// Data whose text ends where its allocation ends, which is parsed from a copy; `after` is what the
// allocation held past the end before it was cut (the reader must not see it).
Ref<NSData> withoutSlack(std::string_view text, std::string_view after = {}) {
  std::vector<unsigned char> bytes(text.begin(), text.end());
  if (!after.empty()) {
    bytes.insert(bytes.end(), after.begin(), after.end());
    bytes.resize(text.size());
  } else {
    bytes.shrink_to_fit();
  }
  return vq::platform::make<NSData>(std::move(bytes));
}

std::span<const unsigned char> bytesOf(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Where a look-up in a dictionary of the tree misses the value its entries hold ("" when none):
// every key found by object and by text, each giving the value its entry holds.
std::string lookupMiss(const vq::platform::NSObject* tree, int depthLeft = 600) {
  if (depthLeft == 0) return "too deep";
  if (const auto* array = dynamic_cast<const NSArray*>(tree)) {
    for (const id& item : array->objects()) {
      std::string miss = lookupMiss(item.get(), depthLeft - 1);
      if (!miss.empty()) return miss;
    }
  } else if (const auto* dictionary = dynamic_cast<const NSDictionary*>(tree)) {
    for (const auto& [key, value] : dictionary->entries()) {
      const std::string_view text = ref_cast<NSString>(key)->view();
      if (dictionary->objectForKey(key).get() != value.get() ||
          dictionary->objectForKey(NSString::stringWithUTF8String(text)).get() != value.get() ||
          dictionary->objectForTextKey(text).get() != value.get()) {
        return "key \"" + std::string(text) + "\" of " + std::to_string(dictionary->count());
      }
      std::string miss = lookupMiss(value.get(), depthLeft - 1);
      if (!miss.empty()) return miss;
    }
  }
  return "";
}

// Through the public API, which decides by itself which builder reads a text: a value beside an
// integer beyond 64 bits must come out as it does alone.
TEST(JSONReadingPaths, TapeAndStepwiseBuildTheSameTree) {
  const std::vector<std::string> texts = acceptedJSONDocuments();
  ASSERT_GT(texts.size(), 3000u + 90u) << "the conformance suite or the sample documents are missing";
  for (const NSJSONReadingOptions options : {NSJSONReadingFragmentsAllowed,
                                             NSJSONReadingFragmentsAllowed | NSJSONReadingMutableContainers}) {
    std::size_t compared = 0;
    for (const std::string& text : texts) {
      const id tape = readJSON(withSlack(text), options);
      // A suite text that is only one scalar with whitespace around it cannot be wrapped whole.
      const id stepwise = readJSONStepwise(text, options);
      if (!tape && !stepwise) continue;
      SCOPED_TRACE(text.substr(0, 200));
      ASSERT_TRUE(tape);
      ASSERT_TRUE(stepwise);
      const std::string difference = treeDifference(tape.get(), stepwise.get());
      ASSERT_EQ(difference, "") << "options " << options;
      EXPECT_TRUE(tape->isEqual(stepwise.get()));
      ASSERT_EQ(lookupMiss(tape.get()), "");
      ASSERT_EQ(lookupMiss(stepwise.get()), "");
      ++compared;
    }
    EXPECT_GT(compared, texts.size() - 10);
  }
}

TEST(JSONReadingPaths, MutableContainersHoldTheSameValues) {
  RandomJSON random(7);
  for (int i = 0; i < 500; ++i) {
    const std::string text = random.document();
    SCOPED_TRACE(text.substr(0, 200));
    const id plain = readJSON(withSlack(text), 0);
    const id mutableTree = readJSON(withSlack(text), NSJSONReadingMutableContainers);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(mutableTree);
    EXPECT_TRUE(plain->isEqual(mutableTree.get()));
    EXPECT_TRUE(mutableTree->isEqual(plain.get()));
    if (ref_cast<NSDictionary>(plain)) {
      EXPECT_TRUE(ref_cast<NSMutableDictionary>(mutableTree));
    }
  }
}

TEST(JSONReadingPaths, InPlaceAndCopiedTextsBuildTheSameTree) {
  std::vector<std::string> texts = acceptedJSONDocuments();
  texts.resize(texts.size() - 2000);
  for (const std::string& base : texts) {
    for (const std::string& text : {base, "\xEF\xBB\xBF" + base}) {
      SCOPED_TRACE(text.substr(0, 200));
      const Ref<NSData> copied = withoutSlack(text);
      ASSERT_EQ(copied->slack(), 0u);
      ASSERT_GE(withSlack(text)->slack(), NSData::kReadableSlack);
      const id inPlace = readJSON(withSlack(text), NSJSONReadingFragmentsAllowed);
      const id fromCopy = readJSON(copied, NSJSONReadingFragmentsAllowed);
      const id fromBytes = NSJSONSerialization::JSONObjectWithBytes(bytesOf(text), NSJSONReadingFragmentsAllowed);
      ASSERT_EQ(!inPlace, !fromCopy);
      ASSERT_EQ(!inPlace, !fromBytes);
      if (inPlace) {
        ASSERT_EQ(treeDifference(inPlace.get(), fromCopy.get()), "");
        ASSERT_EQ(treeDifference(inPlace.get(), fromBytes.get()), "");
      }
    }
  }
}

// What went wrong and where, as the user info says it.
std::string described(const id& tree, const Ref<vq::platform::NSError>& error) {
  if (tree || !error) return "read";
  return error->description() + " " + error->userInfo()->description();
}

std::string refusal(const Ref<NSData>& data) {
  Ref<vq::platform::NSError> error;
  const id tree = NSJSONSerialization::JSONObjectWithData(data, NSJSONReadingFragmentsAllowed, &error);
  return described(tree, error);
}

std::string refusalOfBytes(std::string_view text) {
  Ref<vq::platform::NSError> error;
  const id tree = NSJSONSerialization::JSONObjectWithBytes(bytesOf(text), NSJSONReadingFragmentsAllowed, &error);
  return described(tree, error);
}

TEST(JSONReadingPaths, InPlaceAndCopiedTextsAreRefusedAlike) {
  std::vector<std::string> texts = jsonFilesIn(VESTIQUARION_DATA_DIR "/JSONTestSuite/test_parsing", "n_");
  ASSERT_GT(texts.size(), 100u);
  // Random documents cut short, some with an integer beyond 64 bits before the cut.
  RandomJSON random(99);
  std::mt19937 cuts(99);
  for (int i = 0; i < 500; ++i) {
    std::string text = random.document();
    if (i % 2 == 0) text.insert(1, std::string(i % 4 == 0 ? "\"k\":" : "") + std::string(kBeyond64Bits) + ",");
    text.resize(1 + cuts() % (text.size() - 1));
    texts.push_back(std::move(text));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 200));
    const std::string inPlace = refusal(withSlack(text));
    EXPECT_NE(inPlace, "read");
    EXPECT_EQ(inPlace, refusal(withoutSlack(text)));
    EXPECT_EQ(inPlace, refusalOfBytes(text));
  }
}

// What lies in the allocation past the end of the data is not part of the text, whichever reader
// reads it and whatever the text ends with.
TEST(JSONReadingPaths, BytesPastTheEndAreNotRead) {
  const std::string beyond(kBeyond64Bits);
  const struct {
    std::string text;
    std::string after;
    const char* expected;  // the text written back compactly, or nullptr when refused
  } cases[] = {
      {"12", "34", "12"},
      {"-1.5", "e300", "-1.5"},
      {"[1,2", "]", nullptr},
      {"[" + beyond + ",2", "]", nullptr},
      {"{\"a\":1", "}", nullptr},
      {"\"abc", "\"", nullptr},
      {"tru", "e", nullptr},
      {"nul", "l", nullptr},
      {"[1]", "[2]", "[1]"},
      {beyond, "5", "1e+23"},
      {"[" + beyond + "]", "]", "[1e+23]"},
      {"1" + std::string(300, '0'), "0", "1e+300"},
      {"\xEF\xBB\xBF" "7", "7", "7"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text + " | " + testCase.after);
    // Padding the allocation past the reader's block size makes the leftovers look like slack.
    std::string after = testCase.after;
    after.resize(after.size() + 128, ' ');
    for (const Ref<NSData>& data : {withoutSlack(testCase.text, testCase.after), withoutSlack(testCase.text, after)}) {
      const id tree = readJSON(data, NSJSONReadingFragmentsAllowed);
      if (testCase.expected == nullptr) {
        EXPECT_FALSE(tree);
        continue;
      }
      ASSERT_TRUE(tree);
      const auto written = NSJSONSerialization::dataWithJSONObject(tree, vq::platform::NSJSONWritingFragmentsAllowed);
      ASSERT_TRUE(written);
      EXPECT_EQ(std::string_view(static_cast<const char*>(written->bytes()), written->length()), testCase.expected);
    }
  }
}

// Threads read the same data at once, small and large documents alike (the parser's buffers are
// kept by each thread only up to a size), and all build the same tree.
TEST(JSONReadingConcurrency, SameDataReadOnManyThreads) {
  const std::vector<std::string> samples = jsonFilesIn(VESTIQUARION_DATA_DIR "/json", "");
  ASSERT_FALSE(samples.empty());
  std::string large = "[";
  for (int i = 0; i < 8; ++i) large += (i != 0 ? "," : "") + samples.front();
  large += "]";
  ASSERT_GT(large.size(), std::size_t{4} << 20);
  const std::vector<Ref<NSData>> data = {withSlack(samples.back()), withoutSlack(samples.front()), withSlack(large),
                                         withoutSlack(large)};
  std::vector<id> expected;
  for (const auto& text : data) expected.push_back(readJSON(text, 0));
  for (const id& tree : expected) ASSERT_TRUE(tree);
  // The large text also as bytes, which each read copies (and gives back).
  const auto readAt = [&](std::size_t which) {
    return which < data.size() ? readJSON(data[which], 0) : NSJSONSerialization::JSONObjectWithBytes(bytesOf(large), 0);
  };
  expected.push_back(expected.back());
  std::vector<std::string> differences(12);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < differences.size(); ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t round = 0; round < 3 && differences[t].empty(); ++round) {
        const std::size_t which = (t + round) % expected.size();
        differences[t] = treeDifference(readAt(which).get(), expected[which].get());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& difference : differences) EXPECT_EQ(difference, "");
}

// Data made from a vector may hold anything in its slack, which is not part of the text: the
// refusal must be the one for the text alone.
TEST(JSONReadingPaths, BytesPastTheEndDoNotChangeTheRefusal) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[1:2,[3]", "Expected values separated by commas at line 1, column 3 (byte 2)."},
      {"[\"k\":1,[true,null]", "Expected values separated by commas at line 1, column 5 (byte 4)."},
      {"[1,[true]", nullptr},
  };
  // More than a block of slack, so that the text is read where it lies.
  const std::string after = "]}\"\n" + std::string(100, ' ');
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    ASSERT_GE(withoutSlack(testCase.text, after)->slack(), NSData::kReadableSlack);
    if (testCase.message != nullptr) {
      EXPECT_NE(refusal(withSlack(testCase.text)).find(testCase.message), std::string::npos);
    }
  }
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    EXPECT_EQ(refusal(withoutSlack(testCase.text, after)), refusal(withSlack(testCase.text)));
  }
}

}  // namespace
