/*
 * Checks reading JSON text, asking a value for its kind, looking up by index or key, and writing
 * back. Texts usually go through parsed(), then subscripts and accessors, and textOf() turns
 * written data into a string to compare. Failure shows as absence throughout: a refused text, a
 * wrong kind, a missing step or an unwritable value gives an empty result, and JSON::read adds the
 * reason and byte offset. The tests of canonically equivalent keys also cover the index kept with
 * a dictionary, including its use from several threads at once.
 */
#include "Vestiquarion_macOS/json/json_value.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/data_bytes.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::JSON;
using vq::platform::box;
using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSNull;
using vq::platform::NSNumber;
using vq::platform::Ref;
using vq::platform::ref_cast;

// A refused text is reported as a failure of the calling test, which then goes on with a nil value
// instead of dereferencing an empty optional.
JSON parsed(std::string_view text) {
  auto json = JSON::fromData(bytesOf(text));
  EXPECT_TRUE(json) << text;
  return json ? *json : JSON(nullptr);
}

// The copy is bounded by length(), so the bytes need no terminating zero. Absent data becomes
// "(nil)", which is not JSON and so cannot be mistaken for a written document.
std::string textOf(const Ref<NSData>& data) {
  return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(nil)");
}

// Every accessor of a value of kind other is absent.
void expectOther(const JSON& json) {
  EXPECT_FALSE(json.string());
  EXPECT_FALSE(json.number());
  EXPECT_FALSE(json.boolean());
  EXPECT_FALSE(json.array());
  EXPECT_FALSE(json.dictionary());
  EXPECT_FALSE(json[0]);
  EXPECT_FALSE(json["a"]);
}

TEST(JSONFromData, AbsentWhenTheReaderRefuses) {
  // The last text is a lone 0xFF byte, which can never occur in UTF-8; the others are empty, cut
  // short, or have a trailing comma.
  for (std::string_view text : {"", "[1", "[1,]", "{\"a\":1,}", "tru", "\xFF"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(JSON::fromData(bytesOf(text)));
  }
  EXPECT_FALSE(JSON::fromData(nullptr));
}

// With options 0 the top level must be an array or a dictionary; the default options also take a
// bare value. Passing NSJSONReadingMutableContainers replaces the default, which "{}" survives
// because it is a container.
TEST(JSONFromData, FragmentsOnlyWithTheDefaultOptions) {
  const auto null = JSON::fromData(bytesOf("null"));
  // A document that is just null is a successful read: the outer result is present and the value
  // inside is of kind other. That is how it differs from a refusal.
  ASSERT_TRUE(null);
  expectOther(*null);
  const auto number = JSON::fromData(bytesOf("123"));
  ASSERT_TRUE(number && number->number());
  EXPECT_EQ(number->number()->longLongValue(), 123);
  EXPECT_FALSE(JSON::fromData(bytesOf("null"), 0));
  EXPECT_FALSE(JSON::fromData(bytesOf("123"), 0));
  EXPECT_TRUE(JSON::fromData(bytesOf("[123]"), 0));
  EXPECT_TRUE(JSON::fromData(bytesOf("{}"), vq::platform::NSJSONReadingMutableContainers));
}

// Accessors do not convert between text and other kinds: the text "true" is no boolean and the
// text "5" is no number. Numbers and booleans do overlap, in both directions.
TEST(JSONAccessors, EachAnswersOnlyForItsKind) {
  const JSON text = parsed(R"("true")");
  EXPECT_EQ(text.string(), "true");
  EXPECT_FALSE(text.number());
  EXPECT_FALSE(text.boolean());
  EXPECT_FALSE(text.array());

  const JSON five = parsed("5");
  EXPECT_FALSE(five.string());
  EXPECT_EQ(five.number()->longLongValue(), 5);
  // Any nonzero number counts as true. The 0.5 further down shows that the value is not cut to an
  // integer first, which would make it false.
  EXPECT_EQ(five.boolean(), true);
  EXPECT_FALSE(parsed(R"("5")").number());

  const JSON yes = parsed("true");
  ASSERT_TRUE(yes.number());
  // A boolean also answers number(), so isBoolean() is what tells true from 1.
  EXPECT_TRUE(yes.number()->isBoolean());
  EXPECT_EQ(yes.boolean(), true);
  EXPECT_EQ(parsed("false").boolean(), false);
  EXPECT_EQ(parsed("0").boolean(), false);
  EXPECT_EQ(parsed("1").boolean(), true);
  EXPECT_EQ(parsed("0.5").boolean(), true);
  EXPECT_FALSE(yes.string());

  // An empty container is present and empty, which callers can tell from the absent result for a
  // value of another kind.
  const auto empty = parsed("[]").array();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  const auto none = parsed("{}").dictionary();
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(parsed("[]").dictionary());
  EXPECT_FALSE(parsed("{}").array());
}

// Values made with box() or the platform classes answer like parsed ones, a mutable dictionary
// included.
TEST(JSONAccessors, ValuesOfYourOwnCountAsTheirKind) {
  EXPECT_EQ(JSON(box(std::string("caf\u00e9"))).string(), "caf\u00e9");
  EXPECT_EQ(JSON(box(2.5)).number()->doubleValue(), 2.5);
  EXPECT_EQ(JSON(box(false)).boolean(), false);
  EXPECT_EQ(JSON(box(std::vector<int>{1, 2, 3})).array()->size(), 3u);
  EXPECT_EQ(JSON(box(std::map<std::string, int>{{"k", 7}}))["k"]->number()->longLongValue(), 7);
  EXPECT_EQ(JSON(vq::platform::NSMutableDictionary::dictionary()).dictionary()->size(), 0u);
}

TEST(JSONAccessors, OtherKinds) {
  expectOther(JSON(nullptr));
  expectOther(JSON(NSNull::null()));
  expectOther(JSON(vq::platform::NSDate::date()));
  expectOther(JSON(NSData::data()));
  // Integer keys make a map a value of kind other, even though the platform holds it as a
  // dictionary.
  expectOther(JSON(box(std::map<int, std::string>{{1, "one"}})));
  // A dictionary with one key that is not text is no dictionary at all.
  expectOther(JSON(vq::platform::NSDictionary::dictionaryWithEntries({{box("a"), box(1)}, {box(2), box(2)}})));
  // A wrapper wrapped is an object like any other: nothing is unwrapped.
  const JSON inner = parsed(R"({"a":[1]})");
  expectOther(JSON(box(inner)));
}

// integer() answers for whole numbers in the range of int64_t of every kind of number, booleans
// among them; doubleValue() for every number; neither for any other kind.
TEST(JSONAccessors, TypedNumbers) {
  // An absent floating value marks a row that is not a number at all; an absent integer beside a
  // present floating one marks a number that is fractional, not finite or out of range. INT64_MAX
  // is 2^63 - 1, which a double cannot hold, so its doubleValue() rounds up to 0x1p63 while
  // integer() stays exact. In the same way 18446744073709551615 becomes 0x1p64.
  const struct {
    JSON json;
    std::optional<std::int64_t> integer;
    std::optional<double> floating;
  } cases[] = {
      {parsed("12"), 12, 12.0},
      {parsed("-9223372036854775808"), INT64_MIN, -0x1p63},
      {parsed("9223372036854775807"), INT64_MAX, 0x1p63},
      // Unsigned above the signed range: a number, but no int64_t.
      {parsed("9223372036854775808"), std::nullopt, 0x1p63},
      {parsed("18446744073709551615"), std::nullopt, 0x1p64},
      {parsed("12.0"), 12, 12.0},
      {parsed("-0.0"), 0, -0.0},
      {parsed("1e3"), 1000, 1000.0},
      {parsed("12.5"), std::nullopt, 12.5},
      {parsed("-9223372036854775808.0"), INT64_MIN, -0x1p63},
      {parsed("9223372036854775808.0"), std::nullopt, 0x1p63},
      {parsed("1e19"), std::nullopt, 1e19},
      {parsed("5e-324"), std::nullopt, 5e-324},
      {JSON(box(std::nan(""))), std::nullopt, std::nan("")},
      {JSON(box(-INFINITY)), std::nullopt, -INFINITY},
      {parsed("true"), 1, 1.0},
      {parsed("false"), 0, 0.0},
      {JSON(box(7U)), 7, 7.0},
      {parsed("\"12\""), std::nullopt, std::nullopt},
      {parsed("null"), std::nullopt, std::nullopt},
      {parsed("[12]"), std::nullopt, std::nullopt},
      {JSON(nullptr), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // JSON(nullptr) has no object to ask for a description, so the trace needs its own text for
    // that row.
    SCOPED_TRACE(c.json.object() ? c.json.object()->description() : "nil");
    EXPECT_EQ(c.json.integer(), c.integer);
    // Fatal on a mismatch, because the comparison below dereferences doubleValue() whenever the
    // expected value is present.
    ASSERT_EQ(c.json.doubleValue().has_value(), c.floating.has_value());
    if (c.floating) {
      // Comparing bits tells -0.0 from 0.0, which == treats as equal, and lets a NaN match itself,
      // which == never does.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*c.json.doubleValue()), std::bit_cast<std::uint64_t>(*c.floating));
    }
  }
  const JSON document = parsed(R"({"a":[1.5,3]})");
  EXPECT_EQ(document["a"][1].integer(), 3);
  EXPECT_EQ(document["a"][0].doubleValue(), 1.5);
  // Index 2 is one past the two elements and "b" is not a key, so the typed accessors are asked of
  // absent lookups and answer absent too.
  EXPECT_FALSE(document["a"][2].integer() || document["b"].doubleValue());
}

// The null keeps its place in the array, as an element of kind other, so the size is 4 and later
// indexes do not shift.
TEST(JSONArray, ElementsAreWrappedAsTheyAre) {
  const auto elements = parsed(R"([1, null, "x", [true]])").array();
  ASSERT_TRUE(elements);
  ASSERT_EQ(elements->size(), 4u);
  EXPECT_EQ((*elements)[0].number()->longLongValue(), 1);
  expectOther((*elements)[1]);
  EXPECT_TRUE((*elements)[1].jsonData(false) == nullptr);
  EXPECT_EQ((*elements)[2].string(), "x");
  EXPECT_EQ((*elements)[3][0]->boolean(), true);
}

TEST(JSONSubscript, ByIndex) {
  const JSON array = parsed(R"(["a", "b", "c"])");
  for (std::int64_t i = 0; i < 3; ++i) EXPECT_EQ(array[i]->string(), std::string(1, static_cast<char>('a' + i)));
  // Index 3 is the first past the end. The low 32 bits of 1 << 40 and of INT64_MIN are zero, so an
  // index narrowed to 32 bits would wrongly find "a" at 0. Negative indexes do not count from the
  // end.
  for (std::int64_t i : {std::int64_t{-1}, std::int64_t{3}, std::int64_t{1} << 40, INT64_MIN, INT64_MAX}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(array[i]);
  }
  // An index is not turned into the key "0", and a string is not indexed by character.
  EXPECT_FALSE(parsed(R"({"0":1})")[0]);
  EXPECT_FALSE(parsed(R"("abc")")[0]);
}

TEST(JSONSubscript, ByKey) {
  const JSON object = parsed(R"({"a":null,"b":{"c":[10,20]},"":"empty"})");
  // A key whose value is null is found, with a value of kind other; a key that is not there gives
  // an absent result. Code that tests presence alone will treat null as found.
  const auto a = object["a"];
  ASSERT_TRUE(a);
  expectOther(*a);
  // Keys match without folding case or trimming spaces, and the empty string is a key like any
  // other.
  EXPECT_FALSE(object["z"]);
  EXPECT_FALSE(object["A"]);
  EXPECT_FALSE(object["a "]);
  EXPECT_EQ(object[""]->string(), "empty");
  EXPECT_EQ(object["b"].value()["c"].value()[1]->number()->longLongValue(), 20);
  EXPECT_FALSE(parsed("[1]")["a"]);
  EXPECT_FALSE(JSON(box(std::map<int, int>{{1, 1}}))["1"]);
}

// Lookups chain through absent steps without a test, an exception or a copy of the document, and
// still answer as std::optional<JSON> does.
TEST(JSONSubscript, LookupsChain) {
  const JSON document = parsed(R"({"statuses":[{"user":{"screen_name":"ann","id":7}},{"user":null}],"n":1})");
  EXPECT_EQ(document["statuses"][0]["user"]["screen_name"].string(), "ann");
  EXPECT_EQ(document["statuses"][0]["user"]["id"].number()->intValue(), 7);
  // Each chain breaks in a different way: an index past the end, a missing first key, a null where
  // a dictionary is wanted, a number used as a dictionary, a text key on an array, and a negative
  // index. What follows the break is still evaluated and stays absent.
  for (const auto& missing : {document["statuses"][5]["user"]["screen_name"], document["nope"][0]["user"]["x"],
                              document["statuses"][1]["user"]["screen_name"], document["n"]["user"],
                              document["statuses"]["0"], document["statuses"][-1]}) {
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing, std::nullopt);
    EXPECT_FALSE(missing.string() || missing.number() || missing.boolean() || missing.array() ||
                 missing.dictionary() || missing.jsonData() || missing.compact() || missing.prettyPrinted());
    // The fallback takes the place of an absent value, while value() throws, as with a standard
    // optional.
    EXPECT_EQ(missing.value_or(JSON(box(3))).number()->intValue(), 3);
    EXPECT_THROW((void)missing.value(), std::bad_optional_access);
  }
  const auto user = document["statuses"][0]["user"];
  ASSERT_TRUE(user.has_value());
  EXPECT_NE(user, std::nullopt);
  EXPECT_EQ(user->dictionary()->size(), 2u);
  EXPECT_EQ((*user)["id"].number()->intValue(), 7);
  // The lookup result converts to a plain std::optional<JSON>, so it can be passed to code written
  // for that type.
  const std::optional<JSON> plain = user;
  EXPECT_TRUE(plain && (*plain)["screen_name"]);
  EXPECT_EQ(JSON::fromData(std::string_view(R"({"a":[true]})"))["a"][0].boolean(), true);
  // The value found is the document's own object.
  const auto statuses = ref_cast<vq::platform::NSDictionary>(
      vq::platform::NSJSONSerialization::JSONObjectWithData(bytesOf(R"({"s":{"t":1}})"), 0));
  EXPECT_EQ(JSON(statuses)["s"]["t"].number(),
            ref_cast<vq::platform::NSDictionary>(statuses->objectForTextKey("s"))->objectForTextKey("t"));
}

TEST(JSONSubscript, KeysMatchByCanonicalEquivalence) {
  // Precomposed é, decomposed e + U+0301; Å as one character, as A + ring, and as ANGSTROM SIGN.
  const JSON object = parsed(R"({"caf\u00e9":1,"A\u030a":2,"\u212a":3,"e\u0301\u0323":4})");
  const struct {
    std::string_view key;
    std::optional<long long> value;
  } cases[] = {
      {"caf\u00e9", 1},    {"cafe\u0301", 1},      {"\u00c5", 2},
      {"\u212b", 2},       {"A\u030a", 2},         {"K", 3},
      {"\u212a", 3},       {"k", std::nullopt},    {"e\u0323\u0301", 4},
      {"\u1eb9\u0301", 4}, {"cafe", std::nullopt}, {"caf\xC3", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto found = object[c.key];
    ASSERT_EQ(found.has_value(), c.value.has_value());
    if (found) {
      EXPECT_EQ(found->number()->longLongValue(), *c.value);
    }
  }
  const auto dictionary = object.dictionary();
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(dictionary->size(), 4u);
  // The container returned by dictionary() answers for equivalent spellings too: the document
  // spelled these keys with U+00E9 and U+212A.
  EXPECT_EQ(dictionary->at("cafe\u0301").number()->longLongValue(), 1);
  EXPECT_EQ(dictionary->at("K").number()->longLongValue(), 3);
}

// The canonical forms of a dictionary's non-ASCII keys are worked out once for the dictionary,
// not once per JSON value that holds it (each step of a chain makes a new one).
TEST(JSONSubscript, KeyIndexIsMadeOncePerDictionary) {
  const auto dictionary = ref_cast<vq::platform::NSDictionary>(
      vq::platform::NSJSONSerialization::JSONObjectWithData(bytesOf(R"({"caf\u00e9":1,"b":2})"), 0));
  ASSERT_TRUE(dictionary);
  // Seeking a non-ASCII key in a dictionary that has one is what brings the index into being here.
  EXPECT_EQ(JSON(dictionary)["cafe\u0301"].number()->intValue(), 1);
  const id index = vq::platform::internal::DictionaryCompanion::of(*dictionary);
  // Without this check the final comparison could pass with nil on both sides.
  ASSERT_TRUE(index);
  // An ASCII key and then a non-ASCII one are looked up through new JSON values over the same
  // dictionary; neither may replace the index.
  EXPECT_EQ(JSON(dictionary)["b"].number()->intValue(), 2);
  EXPECT_EQ(JSON(dictionary)["caf\u00e9"].number()->intValue(), 1);
  EXPECT_EQ(vq::platform::internal::DictionaryCompanion::of(*dictionary), index);
}

// In each text the two keys are equivalent, so dictionary() holds a single entry and the later
// value, 2, wins whichever spelling comes first. A subscript has to pick the same one.
TEST(JSONSubscript, EquivalentKeysAgreeWithDictionary) {
  for (std::string_view text : {R"({"K":1,"\u212a":2})", R"({"\u212a":1,"K":2})", R"({"\u00e9":1,"e\u0301":2})"}) {
    SCOPED_TRACE(text);
    const JSON object = parsed(text);
    const auto dictionary = object.dictionary();
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(dictionary->size(), 1u);
    // The key is taken from the container, so the test does not depend on which spelling it kept.
    const std::string key = dictionary->begin()->first;
    EXPECT_EQ(object[key]->number()->longLongValue(), dictionary->begin()->second.number()->longLongValue());
    EXPECT_EQ(object[key]->number()->longLongValue(), 2);
  }
}

// Copying, moving and assigning carry the lookups along.
TEST(JSONSubscript, CopiesKeepAnsweringTheSame) {
  const JSON object = parsed(R"({"x":{"y":"z"}})");
  JSON copy = object;
  EXPECT_EQ(copy["x"].value()["y"]->string(), "z");
  JSON moved = std::move(copy);
  EXPECT_EQ(moved["x"].value()["y"]->string(), "z");
  JSON assigned(nullptr);
  assigned = moved;
  EXPECT_EQ(assigned["x"].value()["y"]->string(), "z");
  // Assigning an array over a dictionary must leave nothing of the old value behind: the key "x"
  // is gone and indexes work. The original object, checked last, is untouched.
  assigned = parsed("[1]");
  EXPECT_FALSE(assigned["x"]);
  EXPECT_EQ(assigned[0]->number()->longLongValue(), 1);
  EXPECT_EQ(object["x"].value()["y"]->string(), "z");
}

TEST(JSONSubscriptConcurrency, OneValueFromManyThreads) {
  std::string text = "{";
  // The comma goes before each key but the first, giving "k0" to "k199" with their own numbers as
  // values.
  for (int i = 0; i < 200; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += ",\"\u00e9\":-1}";
  for (int round = 0; round < 20; ++round) {
    // A freshly read document each round means that the threads meet a dictionary in which nothing
    // has been looked up yet, so the first lookups can overlap.
    const JSON object = parsed(text);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // The thread number is captured by value because the loop goes on changing it; object and
      // wrong are shared by reference, so the threads must be joined before the round ends.
      threads.emplace_back([&, t] {
        JSON copy = object;
        // Steps of 4 divide the 200 keys: thread 1 takes 1, 5, 9 and so on. Threads 0 and 2
        // therefore meet even numbers and use the shared object, while 1 and 3 use their own
        // copies.
        for (int i = t; i < 200; i += 4) {
          const auto found = (i % 2 ? copy : object)["k" + std::to_string(i)];
          if (!found || found->number()->longLongValue() != i) ++wrong;
        }
        // The decomposed spelling has to find the precomposed key, so each thread also goes
        // through canonical matching on the shared value.
        if (!object["e\u0301"] || object["missing"]) ++wrong;
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

TEST(JSONWriting, CompactAndPretty) {
  const JSON array = parsed("[1,2]");
  EXPECT_EQ(textOf(array.jsonData()), "[1,2]");
  EXPECT_EQ(textOf(array.jsonData(false)), "[1,2]");
  const auto pretty = array.prettyPrinted();
  ASSERT_TRUE(pretty);
  // Pretty output puts each element on its own line, indented by two spaces.
  EXPECT_EQ(*pretty, "[\n  1,\n  2\n]");
  EXPECT_EQ(textOf(array.jsonData(true)), *pretty);
  const auto again = JSON::fromData(bytesOf(*pretty));
  ASSERT_TRUE(again);
  EXPECT_EQ(textOf(again->jsonData()), "[1,2]");

  const JSON object = parsed(R"({"b":[true,{"c":null}],"a":"\u00e9\n"})");
  EXPECT_EQ(textOf(object.jsonData()), R"({"b":[true,{"c":null}],"a":"é\n"})");
  EXPECT_EQ(textOf(JSON::fromData(bytesOf(*object.prettyPrinted()))->jsonData()), textOf(object.jsonData()));
}

TEST(JSONWriting, CompactTextAndPrinting) {
  const JSON object = parsed(R"({ "a" : [1, "x\n"], "b" : null })");
  EXPECT_EQ(object.compact(), R"({"a":[1,"x\n"],"b":null})");
  // compact() refuses a bare value at the top level, although streaming such a value does print
  // it, as the 1.5 row below shows.
  EXPECT_FALSE(JSON(box(1)).compact());
  const auto epoch = vq::platform::NSDate::dateWithTimeIntervalSince1970(0);
  const struct {
    JSON json;
    std::string printed;
  } cases[] = {
      {object, R"({"a":[1,"x\n"],"b":null})"},
      {JSON(box(1.5)), "1.5"},
      {JSON(box("q\"")), R"("q\"")"},
      {JSON(NSNull::null()), "null"},
      // What JSON cannot hold prints as the object's description.
      {JSON(nullptr), "nil"},
      {JSON(epoch), epoch->description()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    std::ostringstream out;
    out << c.json;
    EXPECT_EQ(out.str(), c.printed);
  }
}

TEST(JSONRead, SaysWhyATextWasRefused) {
  const struct {
    std::string_view text;
    std::size_t offset;
    std::string_view says;
  } cases[] = {
      {"[1,]", 3, "line 1, column 4 (byte 3)"},
      {"{\"a\" 1}", 5, "byte 5"},
      {"[1,\n  x]", 6, "line 2, column 3 (byte 6)"},
      {"", 0, "byte 0"},
      {"\"\xFF\"", 1, "byte 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = JSON::read(c.text);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.json);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), 3840);
    EXPECT_EQ(result.offset(), c.offset);
    EXPECT_NE(result.reason().find(c.says), std::string::npos) << result.reason();
    // The same as the bytes held in data.
    EXPECT_EQ(JSON::read(bytesOf(c.text)).reason(), result.reason());
  }
  // A bare 7 is well-formed but not allowed with options 0, and this refusal carries a reason as
  // well.
  EXPECT_FALSE(JSON::read(std::string_view("7"), 0));
  EXPECT_NE(JSON::read(std::string_view("7"), 0).reason(), "");
  const auto read = JSON::read(std::string_view(R"({"a":1})"));
  ASSERT_TRUE(read);
  // After a successful read there is no error, the reason is empty and the offset is absent, so an
  // offset of 0 always means a refusal at the first byte.
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.reason(), "");
  EXPECT_FALSE(read.offset());
  EXPECT_EQ(read.json["a"].integer(), 1);
  // Absent data is refused like an empty text, with offset 0.
  EXPECT_TRUE(JSON::read(vq::platform::Ref<NSData>()).offset() == 0u);
}

// Every text of the public JSONTestSuite that JSON must refuse (n_) is refused with its reason and
// the byte at which the reader gave up.
TEST(JSONRead, ConformanceSuiteRefusalsEachHaveAReason) {
  const std::filesystem::path folder = VESTIQUARION_DATA_DIR "/JSONTestSuite/test_parsing";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  std::size_t refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("n_")) continue;
    SCOPED_TRACE(name);
    // Binary mode keeps the bytes as they are on disk; translated line ends would shift the
    // offsets.
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto result = JSON::read(std::string_view(text));
    EXPECT_FALSE(result);
    ASSERT_TRUE(result.offset());
    // The offset may equal the size: a text that is cut short can be refused at its end, one past
    // the last byte.
    EXPECT_LE(*result.offset(), text.size());
    EXPECT_NE(result.reason().find("(byte " + std::to_string(*result.offset()) + ")"), std::string::npos)
        << result.reason();
    EXPECT_GT(result.reason().find(" at line "), 0u) << result.reason();
    ++refused;
  }
  // Guards against a loop that passes because it found few or no matching files.
  EXPECT_GT(refused, 150u);
}

TEST(JSONFromData, TextHeldByTheCaller) {
  const std::string text = R"({"k":"v"})";
  EXPECT_EQ(JSON::fromData(std::string_view(text))["k"].string(), "v");
  EXPECT_FALSE(JSON::fromData(std::string_view("[1,]")));
  EXPECT_FALSE(JSON::fromData(std::string_view("7"), 0));
  EXPECT_TRUE(JSON::fromData(std::string_view("7")));
  // A default-constructed view has no data pointer and length 0, and is refused like an empty
  // text.
  EXPECT_FALSE(JSON::fromData(std::string_view()));
}

TEST(JSONWriting, AbsentForWhatCannotBeWritten) {
  // Two groups: bare values at the top level, and containers holding what JSON cannot express,
  // namely a date, a NaN and a key that is not text. One such member makes the whole output
  // absent, not partly written.
  const JSON cases[] = {
      parsed(R"("text")"),
      parsed("12"),
      parsed("null"),
      parsed("true"),
      JSON(nullptr),
      JSON(NSArray::arrayWithObjects({box(1), vq::platform::NSDate::date()})),
      JSON(box(std::map<std::string, double>{{"nan", std::nan("")}})),
      JSON(box(std::map<int, int>{{1, 1}})),
  };
  for (const JSON& json : cases) {
    EXPECT_FALSE(json.jsonData(false));
    EXPECT_FALSE(json.jsonData(true));
    EXPECT_FALSE(json.prettyPrinted());
  }
}

}  // namespace
