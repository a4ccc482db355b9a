/*
 * Checks how dictionaries become text: key=value pairs joined by "&", key="value" pairs joined by
 * a comma and a space, and key lists in canonical order. The same data is run through standard
 * maps, sequences of pairs and platform dictionaries, because these must agree on text, on repair
 * of ill-formed UTF-8 and on sorting. The joined forms are also compared with the functions that
 * write a single pair, and the sorted lists with the platform's own canonical comparison. The last
 * tests cover what those pair functions keep of their dictionary and how they look up keys that
 * contain themselves.
 */
#include "Vestiquarion_macOS/keyvalue/query.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace {

namespace vq = Vestiquarion_macOS;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using vq::platform::box;
using vq::platform::NSDictionary;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Builds the platform counterpart of a standard map. setObjectForKey takes the value before the
// key, the reverse of the pair order, and insertion order matters to callers:
// JoinsPairsInEnumerationOrder expects z, x, y back as inserted.
vq::platform::Ref<NSDictionary> dictionaryOf(const Pairs& pairs) {
  auto dictionary = vq::platform::NSMutableDictionary::dictionary();
  for (const auto& [key, value] : pairs) dictionary->setObjectForKey(box(value), box(key));
  return dictionary->copy();
}

// Turns platform objects into their descriptions, so that key lists from platform dictionaries can
// be compared with plain strings.
std::vector<std::string> texts(const std::vector<vq::platform::id>& objects) {
  std::vector<std::string> result;
  for (const auto& object : objects) result.push_back(object->description());
  return result;
}

// The key lists of sortedKeys for each kind of dictionary with these keys: the unordered one and the
// reversed std::map take the sorting path, the plain std::map its own order when that already is the
// key order.
std::vector<std::vector<std::string>> sortedKeysEverywhere(const std::vector<std::string>& keys) {
  std::unordered_map<std::string, int> unordered;
  std::map<std::string, int> ordered;
  std::map<std::string, int, std::greater<>> reversed;
  // The views point into the strings of the keys parameter, which outlives this map; copying them
  // into fromViews gives the result strings of its own.
  std::map<std::string_view, int> views;
  Pairs pairs;
  for (const auto& key : keys) {
    // Duplicate keys would collapse in these maps, so callers that compare list sizes have to pass
    // distinct ones.
    unordered[key] = ordered[key] = reversed[key] = views[key] = 1;
    pairs.emplace_back(key, "1");
  }
  std::vector<std::string> fromViews;
  for (auto key : vq::sortedKeys(views)) fromViews.emplace_back(key);
  return {vq::sortedKeys(unordered), vq::sortedKeys(ordered), vq::sortedKeys(reversed), fromViews,
          texts(vq::sortedKeys(dictionaryOf(pairs)))};
}

TEST(Qs, EmptyDictionariesGiveEmptyText) {
  const std::map<std::string, int> ordered;
  const std::unordered_map<std::string, std::string> unordered;
  // The second entry is a null reference, which has to render exactly like a dictionary without
  // entries.
  for (const auto& dictionary : {NSDictionary::dictionary(), vq::platform::Ref<NSDictionary>()}) {
    EXPECT_EQ(vq::qs(dictionary), "");
    EXPECT_EQ(vq::qsSorted(dictionary), "");
    EXPECT_EQ(vq::headerS(dictionary), "");
    EXPECT_TRUE(vq::sortedKeys(dictionary).empty());
  }
  EXPECT_EQ(vq::qs(ordered) + vq::qsSorted(ordered) + vq::headerS(ordered), "");
  EXPECT_EQ(vq::qs(unordered) + vq::qsSorted(unordered) + vq::headerS(unordered), "");
  EXPECT_TRUE(vq::sortedKeys(ordered).empty());
  EXPECT_TRUE(vq::sortedKeys(unordered).empty());
}

TEST(Qs, WritesKeysAndValuesUnescaped) {
  struct Case {
    std::string key, value, query, header;
  };
  // Separators, quotes and percent signs pass through untouched, so "a=b" with "%20+" gives
  // a=b=%20+. Only ill-formed UTF-8 is altered: the lone bytes FF and C3 each become U+FFFD.
  const Case cases[] = {
      {"q", "a b&c", "q=a b&c", "q=\"a b&c\""},
      {"k", "say \"hi\"", "k=say \"hi\"", "k=\"say \"hi\"\""},
      {"", "", "=", "=\"\""},
      {"a=b", "%20+", "a=b=%20+", "a=b=\"%20+\""},
      {"caf\u00e9", "\u65e5\u672c", "caf\u00e9=\u65e5\u672c", "caf\u00e9=\"\u65e5\u672c\""},
      {"a\xFF", "\xC3", "a\uFFFD=\uFFFD", "a\uFFFD=\"\uFFFD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const std::map<std::string, std::string> ordered{{c.key, c.value}};
    const std::unordered_map<std::string, std::string> unordered{{c.key, c.value}};
    const auto dictionary = dictionaryOf({{c.key, c.value}});
    // With a single entry there is no separator and no choice of order, so the joined forms, the
    // sorted forms and the pair function must all give the same text.
    for (const auto& query : {vq::qs(ordered), vq::qsSorted(ordered), vq::qs(unordered), vq::qsSorted(unordered),
                              vq::qs(dictionary), vq::qsSorted(dictionary), vq::mapA(ordered)(c.key)}) {
      EXPECT_EQ(query, c.query);
    }
    for (const auto& header : {vq::headerS(ordered), vq::headerS(unordered), vq::headerS(dictionary),
                               vq::mapB(unordered)(c.key), vq::mapB(dictionary)(box(c.key))}) {
      EXPECT_EQ(header, c.header);
    }
  }
}

TEST(Qs, RepairsOnlyTheIllFormedPieces) {
  // A truncated sequence right before a separator must not swallow it.
  const std::map<std::string, std::string> map{{"a", "\xE2\x82"}, {"b", "\u00e9"}, {"c\x80", "x"}};
  // E2 82 starts a three-byte sequence that never ends. Were the text repaired only after joining,
  // the decoder would meet the "&" in the middle of that sequence; the expected text has one
  // U+FFFD and the separator intact.
  EXPECT_EQ(vq::qs(map), "a=\uFFFD&b=\u00e9&c\uFFFD=x");
  EXPECT_EQ(vq::qsSorted(map), "a=\uFFFD&b=\u00e9&c\uFFFD=x");
  EXPECT_EQ(vq::headerS(map), "a=\"\uFFFD\", b=\"\u00e9\", c\uFFFD=\"x\"");
}

TEST(Qs, JoinsPairsInEnumerationOrder) {
  const std::map<std::string, int> ordered{{"b", 2}, {"a", 1}};
  EXPECT_EQ(vq::qs(ordered), "a=1&b=2");
  EXPECT_EQ(vq::headerS(ordered), "a=\"1\", b=\"2\"");

  const std::unordered_map<std::string, int> unordered{{"b", 2}, {"a", 1}};
  // A hashed map promises no order, so both arrangements are accepted; only the sorted form has
  // one right answer.
  EXPECT_THAT(vq::qs(unordered), AnyOf("a=1&b=2", "b=2&a=1"));
  EXPECT_THAT(vq::headerS(unordered), AnyOf("a=\"1\", b=\"2\"", "b=\"2\", a=\"1\""));
  EXPECT_EQ(vq::qsSorted(unordered), "a=1&b=2");

  // The keys go in as z, x, y, which is neither ascending nor descending, so an accidental sort in
  // qs or headerS would show.
  const auto dictionary = dictionaryOf({{"z", "3"}, {"x", "1"}, {"y", "2"}});
  EXPECT_EQ(vq::qs(dictionary), "z=3&x=1&y=2");
  EXPECT_EQ(vq::qsSorted(dictionary), "x=1&y=2&z=3");
  EXPECT_EQ(vq::headerS(dictionary), "z=\"3\", x=\"1\", y=\"2\"");
}

TEST(Qs, JoinedFormsAgreeWithPairFunctions) {
  std::unordered_map<std::string, std::int64_t> map;
  // 7919 and 1000 share no factor, so the 300 values of i give 300 different keys in scattered
  // order: i = 1 gives k919 and i = 2 gives k838. The values run from -150 to 149 and so cover
  // both signs and zero.
  for (std::int64_t i = 0; i < 300; ++i) map["k" + std::to_string(i * 7919 % 1000)] = i - 150;
  const auto plain = vq::mapA(map);
  const auto quoted = vq::mapB(map);
  std::string query, header, sorted;
  for (const auto& [key, value] : map) {
    // An empty accumulator marks the first pair. This works because a pair text contains at least
    // "=", so the accumulator is never empty after one round.
    query += (query.empty() ? "" : "&") + plain(key);
    header += (header.empty() ? "" : ", ") + quoted(key);
  }
  for (const auto& key : vq::sortedKeys(map)) sorted += (sorted.empty() ? "" : "&") + plain(key);
  // Comparing whole texts is possible although the order is unspecified, since the map is not
  // modified between the loop above and these calls and therefore enumerates the same way.
  EXPECT_EQ(vq::qs(map), query);
  EXPECT_EQ(vq::headerS(map), header);
  EXPECT_EQ(vq::qsSorted(map), sorted);
}

TEST(Qs, RendersValuesByTheirStandardDescription) {
  EXPECT_EQ(vq::qs(std::map<std::string, int>{{"page", 2}, {"offset", -15}}), "offset=-15&page=2");
  // The two 64-bit limits catch a detour through a narrower type, through double, or through the
  // wrong signedness.
  EXPECT_EQ(vq::qs(std::map<std::string, std::int64_t>{{"min", std::numeric_limits<std::int64_t>::min()}}),
            "min=-9223372036854775808");
  EXPECT_EQ(vq::qs(std::map<std::string, std::uint64_t>{{"max", std::numeric_limits<std::uint64_t>::max()}}),
            "max=18446744073709551615");
  EXPECT_EQ(vq::qs(std::map<int, bool>{{-1, true}, {7, false}}), "-1=true&7=false");
  EXPECT_EQ(vq::headerS(std::map<char, double>{{'a', 0.1}, {'b', 1e21}}), "a=\"0.1\", b=\"1e+21\"");
  // An empty optional is written as nil, the same word that a null platform object gets in
  // SequencesOfPairsInTheirOwnOrder.
  EXPECT_EQ(vq::qs(std::map<std::string, std::optional<int>>{{"a", 4}, {"b", std::nullopt}}), "a=4&b=nil");

  const auto number = vq::platform::NSNumber::numberWithLongLong(-3);
  const auto dictionary = NSDictionary::dictionaryWithEntries(
      {{box(1), box(true)}, {box("n"), number}, {box("null"), vq::platform::NSNull::null()}});
  // The texts for the boxed true and for NSNull are taken from the platform objects themselves, so
  // the test demands agreement with description() and does not fix the wording.
  EXPECT_EQ(vq::qs(dictionary),
            "1=" + box(true)->description() + "&n=-3&null=" + vq::platform::NSNull::null()->description());
  EXPECT_EQ(vq::qs(std::map<std::string, vq::platform::id>{{"n", number}}), "n=-3");
}

TEST(Qs, SequencesOfPairsInTheirOwnOrder) {
  // A sequence is not a dictionary: the repeated key "b" keeps both of its pairs, and nothing is
  // reordered.
  const std::vector<std::pair<std::string, int>> pairs = {{"b", 2}, {"a", 1}, {"b", 3}};
  EXPECT_EQ(vq::qs(pairs), "b=2&a=1&b=3");
  EXPECT_EQ(vq::headerS(pairs), R"(b="2", a="1", b="3")");
  EXPECT_EQ(vq::qs(std::vector<std::pair<std::string, int>>{}), "");
  const std::multimap<std::string, std::string> repeated = {{"tag", "x"}, {"tag", "y"}};
  EXPECT_EQ(vq::qs(repeated), "tag=x&tag=y");
  // A plain array of pairs works as well, and its string_view keys go through the same repair as
  // strings: the stray FF turns into EF BF BD, the UTF-8 form of U+FFFD.
  const std::pair<std::string_view, double> fixed[] = {{"w", 0.5}, {"bad\xFF", 1}};
  EXPECT_EQ(vq::qs(fixed), "w=0.5&bad\xEF\xBF\xBD=1");
  const std::vector<std::pair<int, vq::platform::id>> anyValues = {{1, box("one")}, {2, vq::platform::id()}};
  EXPECT_EQ(vq::qs(anyValues), "1=one&2=nil");
}

TEST(HeaderS, HasTheShapeOfOAuthParameters) {
  const auto dictionary = dictionaryOf({{"realm", "photos"}, {"oauth_nonce", "kllo9940pd9333jh"}});
  EXPECT_EQ(vq::headerS(dictionary), "realm=\"photos\", oauth_nonce=\"kllo9940pd9333jh\"");
  const std::map<std::string, std::string> ordered{{"realm", "photos"}, {"oauth_nonce", "kllo9940pd9333jh"}};
  // The same two parameters change places here, because std::map enumerates by key and
  // "oauth_nonce" sorts before "realm".
  EXPECT_EQ(vq::headerS(ordered), "oauth_nonce=\"kllo9940pd9333jh\", realm=\"photos\"");
}

TEST(SortedKeys, OrdersASCIIKeysByBytes) {
  struct Case {
    std::vector<std::string> keys, sorted;
  };
  // The expected order follows byte values: "B" (42) comes before "_" (5F), so "aB" precedes
  // "a_b", and DEL (7F) follows "~" (7E). A key that is a prefix of another comes first, with the
  // empty key ahead of both.
  const Case cases[] = {
      {{"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
      {{"ab", "a", ""}, {"", "a", "ab"}},
      {{"a_b", "aB"}, {"aB", "a_b"}},
      {{"A", "1", "~", "\x7F", " "}, {" ", "1", "A", "~", "\x7F"}},
      {{"oauth_timestamp", "oauth_nonce", "oauth_consumer_key"},
       {"oauth_consumer_key", "oauth_nonce", "oauth_timestamp"}},
      {{"only"}, {"only"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sorted.front());
    for (const auto& keys : sortedKeysEverywhere(c.keys)) EXPECT_EQ(keys, c.sorted);
  }
}

TEST(SortedKeys, OrdersOtherKeysByCanonicalForm) {
  // Byte order would put the decomposed "e\u0301b" (65 CC 81 62) before "f" and "\u00e9a" (C3 A9 61);
  // in canonical form it reads C3 A9 62, after both.
  for (const auto& keys : sortedKeysEverywhere({"e\u0301b", "f", "\u00e9a"})) {
    EXPECT_THAT(keys, ElementsAre("f", "\u00e9a", "e\u0301b"));
  }
  // Canonically equivalent keys compare equal: they come out next to each other, in either order.
  // U+212B ANGSTROM SIGN is canonically U+00C5.
  for (const auto& keys : sortedKeysEverywhere({"z", "\u00e9", "d", "e\u0301", "\u212b", "\u00c5"})) {
    // The checks below index up to keys[5], so a wrong size has to end the test here.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_THAT(keys[0], "d");
    EXPECT_THAT(keys[1], "z");
    // In canonical form this pair reads C3 85 and the next one C3 A9, which puts both after "z"
    // (7A) and fixes their order relative to each other.
    EXPECT_THAT((std::vector<std::string>{keys[2], keys[3]}), UnorderedElementsAre("\u00c5", "\u212b"));
    EXPECT_THAT((std::vector<std::string>{keys[4], keys[5]}), UnorderedElementsAre("\u00e9", "e\u0301"));
  }
}

TEST(SortedKeys, AgreesWithThePlatformsCanonicalComparison) {
  // clang-format off
  const std::vector<std::string> keys{
      "", "a", "Z", "zz",                                    // ASCII
      "\u00e9", "e\u0301", "e\u0301\u0327", "\u0229\u0301",  // precomposed and decomposed
      "a\u0300\u0301", "a\u0301\u0300",                      // combining marks in both orders
      "\xFF", "\xC3z",                                       // ill-formed
      "\u03a9", "\u2126", "\u03c9",                          // U+2126 OHM SIGN is canonically U+03A9
      "\ufb01", "fi", "\U0001F600", "\uFFFF"};               // the ligature is not canonically "fi"
  // clang-format on
  for (const auto& sorted : sortedKeysEverywhere(keys)) {
    ASSERT_EQ(sorted.size(), keys.size());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      SCOPED_TRACE(sorted[i]);
      // Checking neighbours is enough for an ordered comparison. Zero is allowed because the list
      // holds canonically equivalent keys such as U+03A9 and U+2126, whose mutual order is left
      // open.
      EXPECT_LE(vq::platform::unicode::canonicalCompare(sorted[i - 1], sorted[i]), 0);
    }
  }
}

// The sort orders first by an eight-byte prefix: keys that share long prefixes, differ only after the
// eighth byte, end in NUL bytes or are prefixes of each other must still come out in the order of
// the plain comparison.
TEST(SortedKeys, AgreesWithThePlatformsCanonicalComparisonOnRandomKeys) {
  // The NUL piece needs the count constructor: converting the literal "\0" to a string would stop
  // at the terminator and give an empty piece.
  const std::vector<std::string> pieces = {"a",       "b",      "A",     std::string(1, '\0'), "\x7F", "~",
                                           "e\u0301", "\u00e9", "oauth_"};
  // The fixed seed makes a failure repeatable, as std::mt19937 yields the same numbers with any
  // standard library.
  std::mt19937 random(43);
  for (int n = 0; n < 300; ++n) {
    std::vector<std::string> keys;
    // About half of the rounds start their keys with a 16-byte stem, so the first eight bytes are
    // equal throughout and the order depends on what follows them.
    const std::string stem = random() % 2 ? "oauth_signature_" : "";
    for (int k = 0; k < 40; ++k) {
      std::string key = stem;
      for (auto length = random() % 12; length > 0; --length) key += pieces[random() % pieces.size()];
      keys.push_back(key);
    }
    // Random keys can coincide, and the maps would merge them and break the size check below.
    // Removal goes by bytes, so canonically equivalent spellings both stay in.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const auto& sorted : sortedKeysEverywhere(keys)) {
      ASSERT_EQ(sorted.size(), keys.size());
      for (std::size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_LE(vq::platform::unicode::canonicalCompare(sorted[i - 1], sorted[i]), 0) << "at " << i;
      }
    }
  }
}

TEST(SortedKeys, OrdersOtherPlatformKeysByDescription) {
  // Entries are written key first here, unlike the arguments of setObjectForKey. The numbers sort
  // as text, not by size: "10" comes before "2.5" and "9" because "1" is the smallest first
  // character.
  const auto dictionary = NSDictionary::dictionaryWithEntries(
      {{box(10), box(1)}, {box("a"), box(2)}, {box(9), box(3)}, {box(2.5), box(4)}, {box("B"), box(5)}});
  EXPECT_THAT(texts(vq::sortedKeys(dictionary)), ElementsAre("10", "2.5", "9", "B", "a"));
  EXPECT_EQ(vq::qsSorted(dictionary), "10=1&2.5=4&9=3&B=5&a=2");

  const auto single = NSDictionary::dictionaryWithEntries({{box(3), box("x")}});
  EXPECT_THAT(texts(vq::sortedKeys(single)), ElementsAre("3"));
  EXPECT_EQ(vq::qsSorted(single), "3=x");
}

template <class Map>
concept Sortable = requires(const Map& map) {
  vq::sortedKeys(map);
  vq::qsSorted(map);
};
template <class Map>
concept Joinable = requires(const Map& map) {
  vq::qs(map);
  vq::headerS(map);
  vq::mapA(map);
};

// Sorting is offered for text keys only; the other renderings take any key.
static_assert(Sortable<std::map<std::string_view, int>> && Sortable<std::unordered_map<std::string, double>>);
static_assert(!Sortable<std::map<int, int>> && !Sortable<std::unordered_map<const char*, int>>);
static_assert(Joinable<std::map<int, int>> && Joinable<std::unordered_map<const char*, int>>);

TEST(MapA, GivesPairTextsForHeldAndMissingKeys) {
  // A missing key still gives a pair text, with nothing after "=". That differs from a null key,
  // which is itself written as nil, and a null dictionary acts as one that holds no keys.
  const std::unordered_map<std::string, int> map{{"page", 2}};
  EXPECT_EQ(vq::mapA(map)("page"), "page=2");
  EXPECT_EQ(vq::mapB(map)("page"), "page=\"2\"");
  EXPECT_EQ(vq::mapA(map)("absent"), "absent=");
  EXPECT_EQ(vq::mapB(map)("absent"), "absent=\"\"");

  const auto dictionary = NSDictionary::dictionaryWithEntries({{box("page"), box(2)}});
  EXPECT_EQ(vq::mapA(dictionary)(box("page")), "page=2");
  EXPECT_EQ(vq::mapB(dictionary)(box("absent")), "absent=\"\"");
  EXPECT_EQ(vq::mapA(dictionary)(vq::platform::id()), "nil=");
  EXPECT_EQ(vq::mapA(vq::platform::Ref<NSDictionary>())(box("k")), "k=");
}

TEST(MapA, HoldsItsOwnCopyOfTheDictionary) {
  // The map lives on the heap so that it can be destroyed while the functions made from it are
  // still in use.
  auto map = std::make_unique<std::map<std::string, std::string>>();
  (*map)["k"] = "before";
  const auto plain = vq::mapA(*map);
  const auto quoted = vq::mapB(*map);
  (*map)["k"] = "after";
  (*map)["new"] = "x";
  EXPECT_EQ(plain("k"), "k=before");
  EXPECT_EQ(plain("new"), "new=");
  map.reset();
  // Copying and calling after the reset shows that neither the function nor its copy refers back
  // to the destroyed map.
  const auto copy = quoted;
  EXPECT_EQ(copy("k"), "k=\"before\"");

  auto mutableDictionary = vq::platform::NSMutableDictionary::dictionary();
  mutableDictionary->setObjectForKey(box("before"), box("k"));
  // The snapshot has to be taken at this call, since the mutable dictionary is first changed and
  // then emptied before the lookup.
  const auto fromDictionary = vq::mapA(mutableDictionary);
  mutableDictionary->setObjectForKey(box("after"), box("k"));
  mutableDictionary->removeAllObjects();
  EXPECT_EQ(fromDictionary(box("k")), "k=before");
}

}  // namespace

namespace {

// Keys that hold themselves are looked up by equality that ends: an equal self-holding key finds
// the value, a different one does not.
TEST(MapA, LooksUpSelfHoldingKeys) {
  // Builds a dictionary that contains itself under "a" and "b", so a plain recursive comparison or
  // description would never finish; n is the only thing that sets two of them apart.
  auto selfHolding = [](int n) {
    auto dictionary = vq::platform::NSMutableDictionary::dictionary();
    dictionary->setObjectForKey(dictionary, box("a"));
    dictionary->setObjectForKey(dictionary, box("b"));
    dictionary->setObjectForKey(box(n), box("n"));
    return dictionary;
  };
  auto key = selfHolding(1);
  auto sameShape = selfHolding(1);
  auto otherShape = selfHolding(2);
  auto pair = vq::mapA(NSDictionary::dictionaryWithEntries({{key, box("found")}}));
  const std::string written = vq::describe(vq::platform::id(key));
  // The text before "=" comes from the key that was asked for, not from the equal key stored in
  // the dictionary.
  EXPECT_EQ(pair(sameShape), vq::describe(vq::platform::id(sameShape)) + "=found");
  EXPECT_EQ(pair(otherShape), vq::describe(vq::platform::id(otherShape)) + "=");
  EXPECT_EQ(written, "{\n    a = ...;\n    b = ...;\n    n = 1;\n}");
  // Emptying the dictionaries ends the cycles of references to themselves. It comes last because
  // the lookups above compare their contents.
  for (const auto& dictionary : {key, sameShape, otherShape}) dictionary->removeAllObjects();
}

}  // namespace
