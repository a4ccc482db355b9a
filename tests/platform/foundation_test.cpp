/*
 * Exercises the foundation value classes through what callers can observe: descriptions, equality,
 * hashes, conversions and look-ups, along with box, which turns C++ values into these objects.
 * Dates are checked against a day count worked out independently in this code. The collection
 * tests build graphs that contain themselves, share sub-trees or nest a million levels deep, and
 * require printing, comparing and hashing to end on them. Dictionaries keep their values alive, so
 * a test that makes a cycle must empty the dictionaries in it before it ends.
 */
#include "Vestiquarion_macOS/platform/foundation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <list>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/platform/appkit.hpp"
#include "Vestiquarion_macOS/platform/runtime.hpp"
#include "support/decimal_comma_locale.hpp"
#include "support/hostile_values.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::box;
using vq::platform::id;
using vq::platform::NSNumber;
using vq::platform::Ref;

// Doubles print in a short form without a needless fraction (100.0 gives "100"), yet the sign of
// negative zero is kept. Booleans print as digits, so the description alone does not tell true
// from the integer 1.
TEST(NSNumber, DescriptionsByKind) {
  const struct {
    Ref<NSNumber> number;
    const char* description;
  } cases[] = {
      {NSNumber::numberWithLongLong(-42), "-42"},
      {NSNumber::numberWithLongLong(std::numeric_limits<long long>::min()), "-9223372036854775808"},
      {NSNumber::numberWithUnsignedLongLong(18446744073709551615ULL), "18446744073709551615"},
      {NSNumber::numberWithDouble(0.1), "0.1"},
      {NSNumber::numberWithDouble(2.5), "2.5"},
      {NSNumber::numberWithDouble(100.0), "100"},
      {NSNumber::numberWithDouble(1e21), "1e+21"},
      {NSNumber::numberWithDouble(-0.0), "-0"},
      {NSNumber::numberWithDouble(std::nan("")), "nan"},
      {NSNumber::numberWithDouble(-INFINITY), "-inf"},
      {NSNumber::numberWithBool(true), "1"},
      {NSNumber::numberWithBool(false), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.number->description(), c.description);
  }
}

// Equality goes by numeric value across kinds, and equal numbers must share a hash, or a
// dictionary keyed by the integer 1 could not be searched with 1.0.
TEST(NSNumber, EqualityAcrossKinds) {
  auto one = NSNumber::numberWithLongLong(1);
  auto same = {NSNumber::numberWithDouble(1.0), NSNumber::numberWithUnsignedLongLong(1), NSNumber::numberWithBool(true)};
  for (const auto& other : same) {
    EXPECT_TRUE(one->isEqual(other.get())) << other->description();
    EXPECT_EQ(one->hash(), other->hash());
  }
  EXPECT_FALSE(one->isEqual(NSNumber::numberWithDouble(1.5).get()));
  // Both operands have the same 64 bits, all ones, so a comparison of bit patterns would wrongly
  // call -1 and 18446744073709551615 equal.
  EXPECT_FALSE(NSNumber::numberWithLongLong(-1)->isEqual(NSNumber::numberWithUnsignedLongLong(~0ULL).get()));
  // 2^63 is one past the largest signed value but exact as a double, so neither comparing nor
  // hashing may go through a signed 64-bit conversion.
  EXPECT_TRUE(NSNumber::numberWithUnsignedLongLong(1ULL << 63)->isEqual(NSNumber::numberWithDouble(0x1p63).get()));
  EXPECT_EQ(NSNumber::numberWithUnsignedLongLong(1ULL << 63)->hash(), NSNumber::numberWithDouble(0x1p63)->hash());
  // The boolean kind survives even though the number equals 1.
  EXPECT_TRUE(NSNumber::numberWithBool(true)->isBoolean());
  EXPECT_FALSE(one->isBoolean());
}

// Out-of-range values stop at the nearest limit and NaN becomes 0; a plain C++ cast of such
// doubles is undefined behaviour.
TEST(NSNumber, ConversionsSaturate) {
  EXPECT_EQ(NSNumber::numberWithDouble(1e300)->longLongValue(), std::numeric_limits<long long>::max());
  EXPECT_EQ(NSNumber::numberWithDouble(-1e300)->longLongValue(), std::numeric_limits<long long>::min());
  EXPECT_EQ(NSNumber::numberWithDouble(std::nan(""))->longLongValue(), 0);
  EXPECT_EQ(NSNumber::numberWithDouble(-3.0)->unsignedLongLongValue(), 0u);
  EXPECT_EQ(NSNumber::numberWithUnsignedLongLong(~0ULL)->longLongValue(), std::numeric_limits<long long>::max());
  // 2^40 has zeros in its low 32 bits, so truncation would give 0 where saturation gives the
  // largest int.
  EXPECT_EQ(NSNumber::numberWithLongLong(1LL << 40)->intValue(), std::numeric_limits<int>::max());
}

TEST(NSString, KeepsWellFormedUtf8) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
  // one: joined, it would read as \xFFb.
  auto text = vq::platform::NSString::stringWithUTF8String(
      "a\xFF"
      "b");
  // The byte FF occurs nowhere in UTF-8 and is replaced by U+FFFD, three bytes long. The text then
  // has five bytes but a length of 3.
  EXPECT_EQ(text->view(), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(text->length(), 3u);
  // The cast picks the overload for C strings; a null pointer gives a null reference rather than
  // an empty string.
  EXPECT_FALSE(vq::platform::NSString::stringWithUTF8String(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(text->isEqual(vq::platform::NSString::stringWithUTF8String("a\xEF\xBF\xBD"
                                                                         "b")
                                .get()));
}

// Days from 1970-01-01 to the first of the month, counted as a calendar would: whole years of 365
// days, a day for each leap year passed, the months of this year.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
// Counts multiples of 4, less those of 100, plus those of 400, up to year - 1. For 1970 that is
// 492 - 19 + 4 = 477. Rounding down matters before year 1: the count is 0 for year 1 and -1 for
// year 0, so their difference counts year 0 as a leap year.
std::int64_t leapYearsBefore(std::int64_t year) {  // in years ..., year - 2, year - 1
  return floorDivide(year - 1, 4) - floorDivide(year - 1, 100) + floorDivide(year - 1, 400);
}
// The month runs from 1 to 12. For March 2000: 30 * 365 = 10950, plus 484 - 477 = 7 leap days of
// earlier years, plus 59 days before March, plus 1 because 2000 is itself a leap year, which gives
// 11017.
std::int64_t daysToMonth(std::int64_t year, int month) {
  constexpr int kBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return (year - 1970) * 365 + leapYearsBefore(year) - leapYearsBefore(1970) + kBeforeMonth[month - 1] +
         (leap && month > 2 ? 1 : 0);
}

TEST(NSDate, Description) {
  EXPECT_EQ(vq::platform::NSDate::dateWithTimeIntervalSince1970(978307200)->description(), "2001-01-01 00:00:00 +0000");
  // Half a second before the epoch belongs to the second that began at -1; rounding towards zero
  // would print 1970-01-01 instead.
  EXPECT_EQ(vq::platform::NSDate::dateWithTimeIntervalSince1970(-0.5)->description(), "1969-12-31 23:59:59 +0000");
  // Beyond the years a std::chrono::year holds (±32767).
  EXPECT_EQ(vq::platform::NSDate::dateWithTimeIntervalSince1970(971890963200)->description(),
            "32768-01-01 00:00:00 +0000");
  EXPECT_EQ(vq::platform::NSDate::dateWithTimeIntervalSince1970(1e13)->description(), "318857-05-20 17:46:40 +0000");
  EXPECT_EQ(vq::platform::NSDate::dateWithTimeIntervalSince1970(-62198755200)->description(),
            "-0001-01-01 00:00:00 +0000");
  // An instant of 2^53 seconds is printed as its plain number of seconds, not as a calendar date.
  EXPECT_EQ(vq::platform::NSDate::dateWithTimeIntervalSince1970(0x1p53)->description(), "9007199254740992");
}

// Every description within ±2^52 s names a valid date and time whose day count, worked out above,
// is the instant's.
TEST(NSDate, DescriptionAgreesWithADayCountOverItsWholeRange) {
  std::mt19937_64 random(52);
  std::uniform_int_distribution<std::int64_t> anywhere(-(std::int64_t{1} << 52), std::int64_t{1} << 52);
  // The wide range reaches about 142 million years either way, so nearly all its draws have huge
  // years. This one stays within about 2,200 years of 1970 and covers ordinary four-digit years as
  // well.
  std::uniform_int_distribution<std::int64_t> nearby(-(std::int64_t{1} << 36), std::int64_t{1} << 36);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t seconds = i % 2 == 0 ? anywhere(random) : nearby(random);
    const std::string text =
        vq::platform::NSDate::dateWithTimeIntervalSince1970(static_cast<double>(seconds))->description();
    long long year = 0;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone[8] = {};
    // "%lld" takes a leading minus as part of the year, and "%7s" leaves room in zone for the
    // closing NUL. All seven fields must be read, or the values below would still be their initial
    // zeros.
    ASSERT_EQ(std::sscanf(text.c_str(), "%lld-%d-%d %d:%d:%d %7s", &year, &month, &day, &hour, &minute, &second, zone),
              7)
        << text;
    ASSERT_STREQ(zone, "+0000");
    ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second < 60) << text;
    // The length of the month is the distance between two month starts, and December borrows
    // January of the next year. February 2000 gives 11017 - 10988 = 29, so day - 1 may be at most
    // 28.
    ASSERT_LT(day - 1,
              daysToMonth(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1) - daysToMonth(year, month));
    // Turns the printed fields back into seconds, which must match the input exactly. Whole
    // numbers of this size are exact in a double, so no tolerance is needed.
    ASSERT_EQ((daysToMonth(year, month) + day - 1) * 86400 + hour * 3600 + minute * 60 + second, seconds) << text;
  }
}

// Five entries give three keys: the repeated "b" keeps its first place but takes the later value,
// the entry without a key is dropped, and a null value is stored as NSNull. Reading past the end
// of an array returns null.
TEST(Collections, NilBecomesNSNullAndOrderIsKept) {
  auto array = vq::platform::NSArray::arrayWithObjects({box(1), id(), box("x")});
  ASSERT_EQ(array->count(), 3u);
  EXPECT_EQ(array->objectAtIndex(1), vq::platform::NSNull::null());
  EXPECT_EQ(array->objectAtIndex(3), nullptr);

  auto dictionary = vq::platform::NSDictionary::dictionaryWithEntries(
      {{box("b"), box(1)}, {box("a"), box(2)}, {box("b"), box(3)}, {id(), box(4)}, {box("n"), id()}});
  ASSERT_EQ(dictionary->count(), 3u);
  EXPECT_EQ(dictionary->entries()[0].first->description(), "b");
  EXPECT_EQ(dictionary->objectForKey(box("b"))->description(), "3") << "the last value wins";
  EXPECT_EQ(dictionary->objectForKey(box("n")), vq::platform::NSNull::null());
  EXPECT_EQ(dictionary->objectForKey(box(1.0)), nullptr);
  // Numeric keys compare by value across kinds.
  auto numbers = vq::platform::NSDictionary::dictionaryWithEntries({{box(1), box("one")}});
  EXPECT_EQ(numbers->objectForKey(box(1.0))->description(), "one");
}

TEST(Collections, MutableDictionary) {
  auto dictionary = vq::platform::NSMutableDictionary::dictionary();
  dictionary->setObjectForKey(box(1), box("a"));
  dictionary->setObjectForKey(box(2), box("b"));
  dictionary->setObjectForKey(box(3), box("c"));
  auto snapshot = dictionary->copy();
  dictionary->removeObjectForKey(box("a"));
  // Setting a null object removes the key, unlike dictionaryWithEntries, which stores NSNull for
  // it. With "a" removed just before, one of the three entries is left.
  dictionary->setObjectForKey(id(), box("c"));
  ASSERT_EQ(dictionary->count(), 1u);
  EXPECT_EQ(dictionary->objectForKey(box("b"))->description(), "2");
  EXPECT_EQ(snapshot->count(), 3u) << "a copy does not follow later changes";
  dictionary->removeAllObjects();
  EXPECT_EQ(dictionary->count(), 0u);
}

TEST(Collections, DescriptionsAsThePlatformPrintsThem) {
  auto array = box(std::vector<int>{1, 2});
  EXPECT_EQ(array->description(), "(\n    1,\n    2\n)");
  EXPECT_EQ(vq::platform::NSArray::array()->description(), "(\n)");
  auto nested = vq::platform::NSDictionary::dictionaryWithEntries({{box("key"), array}, {box("a b"), box("x\"y")}});
  // Each nested level is indented by four more spaces. A text with a space or a quote in it is
  // printed in quotes with inner quotes escaped, while a plain word such as key stays bare.
  EXPECT_EQ(nested->description(), "{\n    key = (\n        1,\n        2\n    );\n    \"a b\" = \"x\\\"y\";\n}");
}

TEST(Collections, ASelfContainingDictionaryStillPrints) {
  auto dictionary = vq::platform::NSMutableDictionary::dictionary();
  dictionary->setObjectForKey(dictionary, box("self"));
  // The search looks for the repeat marker alone; the exact layout of such a text is compared in
  // the next test.
  EXPECT_NE(dictionary->description().find("..."), std::string::npos);
  dictionary->removeAllObjects();  // breaks the cycle so that the dictionary can be released
}

TEST(Collections, DescriptionsEndAndStayBounded) {
  // A dictionary that holds itself twice prints each repeat as "...".
  auto twice = vq::platform::NSMutableDictionary::dictionary();
  twice->setObjectForKey(twice, box("a"));
  twice->setObjectForKey(twice, box("b"));
  // The same dictionary stands here twice without being a cycle of the array. Both places must
  // print in full, so the marker has to depend on what is being printed at that moment, not on
  // what was printed before.
  auto inArray = vq::platform::NSArray::arrayWithObjects({twice, twice});
  auto inSet = vq::platform::NSSet::setWithArray({twice});

  const std::string identity = "<NSArray: 0x";
  // The number of leaves doubles with each level of a shared tree: four at depth 2, about four
  // million at depth 22 and 2^64 at depth 64. The last one could never be printed in full, so the
  // bound has to stop the work itself and not just shorten a finished text.
  const struct {
    const char* name;
    id collection;
    std::string expected;  // the whole text, or the start of the identity form
    // When set, expected holds just the beginning of the text, since the address after it differs
    // between runs.
    bool identityForm;
  } cases[] = {
      {"holds itself twice", twice, "{\n    a = ...;\n    b = ...;\n}", false},
      {"inside an array", inArray,
       "(\n    {\n        a = ...;\n        b = ...;\n    },\n    {\n        a = ...;\n        b = ...;\n    }\n)",
       false},
      {"inside a set", inSet, "{(\n    {\n        a = ...;\n        b = ...;\n    }\n)}", false},
      // Shared sub-trees are no cycle: they print in full while the text stays small...
      {"shared, depth 2", sharedTree(2),
       "(\n    (\n        leaf,\n        leaf\n    ),\n    (\n        leaf,\n        leaf\n    )\n)", false},
      // ...and beyond the bound the collection prints as an object, with nothing partial.
      {"shared, depth 22", sharedTree(22), identity, true},
      {"shared, depth 64", sharedTree(64), identity, true},
      {"unprintable leaf", vq::platform::NSArray::arrayWithObjects({box(1), vq::platform::make<Unprintable>()}),
       identity, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.collection->description();
    if (c.identityForm) {
      // The qualified call skips virtual dispatch and gives the identity form of this very object,
      // address included.
      EXPECT_EQ(text, c.collection->NSObject::description());
      EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
    } else {
      EXPECT_EQ(text, c.expected);
    }
  }
  twice->removeAllObjects();  // breaks the cycle so that the dictionary can be released
}

// A dictionary holding itself under each key, and the given extra entries.
Ref<vq::platform::NSMutableDictionary> selfHolding(std::initializer_list<const char*> keys,
                                                   std::vector<vq::platform::NSDictionary::Entry> extra = {}) {
  // The result holds a reference to itself, so it is not released when the caller's reference
  // goes; the caller has to call removeAllObjects on it.
  auto dictionary = vq::platform::NSMutableDictionary::dictionary();
  for (const char* key : keys) dictionary->setObjectForKey(dictionary, box(key));
  // An entry is a key followed by its value, while setObjectForKey takes the value first.
  for (auto& [key, value] : extra) dictionary->setObjectForKey(value, key);
  return dictionary;
}

// An array chain `depth` deep around the leaf.
id chain(int depth, id leaf) {
  // Wraps the leaf in one-element arrays from the inside out; a depth of 0 returns the leaf
  // itself.
  id node = std::move(leaf);
  for (int k = 0; k < depth; ++k) node = vq::platform::NSArray::arrayWithObjects({node});
  return node;
}

// Equality ends on cycles (a pair already being compared counts as equal), compares shared
// sub-trees once, and compares by identity below 1024 nested levels.
TEST(Collections, EqualityEndsOnEveryInput) {
  auto once = selfHolding({"a"});
  auto onceToo = selfHolding({"a"});
  auto twice = selfHolding({"a", "b"});
  auto twiceToo = selfHolding({"a", "b"});
  auto withOne = selfHolding({"a"}, {{box("n"), box(1)}});
  auto withTwo = selfHolding({"a"}, {{box("n"), box(2)}});
  // {a: {a: <itself>}}: unrolled once, no finite path tells it from `once`.
  auto outer = vq::platform::NSMutableDictionary::dictionary();
  auto inner = vq::platform::NSMutableDictionary::dictionary();
  // The two dictionaries hold each other, so emptying either one breaks the cycle.
  inner->setObjectForKey(outer, box("a"));
  outer->setObjectForKey(inner, box("a"));
  // Self-holding dictionaries as keys, looked up through one another.
  auto keyedByOnce = vq::platform::NSDictionary::dictionaryWithEntries({{box("x"), box(0)}, {once, box(1)}});
  // The entries are in the opposite order from keyedByOnce, and the key is another object with
  // equal content. Equality must therefore ignore order and find a self-holding key by its value.
  auto keyedByOnceToo = vq::platform::NSDictionary::dictionaryWithEntries({{onceToo, box(1)}, {box("x"), box(0)}});
  auto keyedByWithTwo = vq::platform::NSDictionary::dictionaryWithEntries({{withTwo, box(1)}, {box("x"), box(0)}});
  // At a million levels, one stack frame for each level would strain a usual stack.
  const id deepest = chain(1'000'000, box(1));

  // The chains of 1000 stay above the 1024-level limit, so a differing leaf is still noticed. Two
  // separately built chains of a million reach that limit at different objects and count as
  // unequal, although their content is alike. Wrapping the same deepest chain ten times on both
  // sides leads to one common object, so those compare equal.
  const struct {
    const char* name;
    id a;
    id b;
    bool equal;
  } cases[] = {
      {"holding itself", once, onceToo, true},
      {"holding itself twice", twice, twiceToo, true},
      {"unrolled once", once, outer, true},
      {"different count", once, twice, false},
      {"differing beside the cycle", withOne, withTwo, false},
      {"keyed by self-holding dictionaries", keyedByOnce, keyedByOnceToo, true},
      {"keyed by different ones", keyedByOnce, keyedByWithTwo, false},
      {"shared sub-trees, 64 levels", sharedTree(64), sharedTree(64), true},
      {"shared sub-trees, other leaf", sharedTree(64),
       vq::platform::NSArray::arrayWithObjects({sharedTree(63), box(1)}), false},
      {"chains 1000 deep", chain(1000, box(1)), chain(1000, box(1)), true},
      {"chains 1000 deep, other leaf", chain(1000, box(1)), chain(1000, box(2)), false},
      {"chains 1000000 deep: identity below 1024 levels", deepest, chain(1'000'000, box(1)), false},
      {"a chain 1000000 deep and itself", deepest, deepest, true},
      {"chains sharing their depths", chain(10, deepest), chain(10, deepest), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal);
    // Asked the other way round as well, since a shortcut for cycles or depth could make the
    // answer depend on which side starts.
    EXPECT_EQ(c.b->isEqual(c.a.get()), c.equal);
    // Equal objects must have equal hashes to work as keys, so hashing too has to end on cycles
    // and may not tell once from its unrolled form.
    if (c.equal) {
      EXPECT_EQ(c.a->hash(), c.b->hash());
    }
  }

  // As keys of one dictionary: equal self-holding dictionaries are one key.
  auto keyed = vq::platform::NSMutableDictionary::dictionary();
  keyed->setObjectForKey(box(1), once);
  // Equal to once, so this replaces the value 1 with 2 and adds no key. The next two differ in the
  // value under "n" and stay separate, which makes three keys.
  keyed->setObjectForKey(box(2), onceToo);
  keyed->setObjectForKey(box(3), withOne);
  keyed->setObjectForKey(box(4), withTwo);
  EXPECT_EQ(keyed->count(), 3u);
  // The unrolled form was never inserted, yet it equals once and must find that entry with its
  // latest value, 2.
  ASSERT_TRUE(keyed->objectForKey(outer));
  EXPECT_EQ(keyed->objectForKey(outer)->description(), "2");

  // Clearing outer also frees inner from their shared cycle, so inner needs no clearing of its
  // own. This has to come last: the dictionaries above still hold some of these as keys, and
  // emptying a key changes what it equals.
  for (const auto& dictionary : {once, onceToo, twice, twiceToo, withOne, withTwo, outer}) dictionary->removeAllObjects();
}

// A collection printed through a leaf that prints collections (an attributed string prints its
// attributes) is still a cycle when it comes round again.
TEST(Collections, CyclesThroughAttributedTextEnd) {
  // Several loops are tied here: attributes holds itself and holder, holder holds a text made from
  // attributes, and holder also holds a text made from holder. A guard that was forgotten at each
  // attributed string would go round without end.
  auto attributes = vq::platform::NSMutableDictionary::dictionary();
  attributes->setObjectForKey(attributes, box("self"));
  auto text = vq::platform::make<vq::platform::NSAttributedString>("ab", attributes);
  auto holder = vq::platform::NSMutableDictionary::dictionary();
  holder->setObjectForKey(text, box("text"));
  attributes->setObjectForKey(holder, box("holder"));
  auto outer = vq::platform::make<vq::platform::NSAttributedString>("cd", holder);
  holder->setObjectForKey(outer, box("outer"));
  const std::string description = holder->description();
  EXPECT_NE(description.find("..."), std::string::npos);
  // Finding the marker is not enough, because the loops could still multiply one another before
  // they stop; the size limit rules that out.
  EXPECT_LT(description.size(), 4096u);
  // Both must be emptied: attributes holds itself directly, and holder holds an attributed string
  // that was made from holder.
  attributes->removeAllObjects();
  holder->removeAllObjects();
}

// Has no stream operator, so its boxed form can show nothing but the name of its type.
struct Plain {};
struct Printable {
  int value;
  friend std::ostream& operator<<(std::ostream& out, const Printable& p) { return out << "Printable(" << p.value << ")"; }
};

// The C++ type picks the class: containers of std::byte or unsigned char become data with a
// length, while other sequences become collections with a count. The set drops its duplicate 2
// itself, before box sees it.
TEST(Box, LiftsEachKind) {
  EXPECT_EQ(box(std::string("text"))->view(), "text");
  EXPECT_EQ(box("text")->view(), "text");
  EXPECT_TRUE(box(true)->isBoolean());
  EXPECT_EQ(box(-3)->kind(), NSNumber::Kind::signedInteger);
  EXPECT_EQ(box(3u)->kind(), NSNumber::Kind::unsignedInteger);
  EXPECT_EQ(box(0.5f)->doubleValue(), 0.5);
  EXPECT_EQ(box(std::chrono::system_clock::time_point(std::chrono::milliseconds(1500)))->timeIntervalSince1970(), 1.5);
  EXPECT_EQ(box(std::vector<std::byte>{std::byte{1}, std::byte{2}})->length(), 2u);
  EXPECT_EQ(box(std::array<unsigned char, 3>{1, 2, 3})->length(), 3u);
  EXPECT_EQ(box(std::list<int>{1, 2, 3})->count(), 3u);
  EXPECT_EQ(box({1, 2})->count(), 2u);
  EXPECT_EQ(box(std::set<int>{1, 2, 2})->count(), 2u);
  auto map = box(std::map<int, std::string>{{1, "one"}});
  EXPECT_EQ(map->objectForKey(box(1))->description(), "one") << "integer keys stay integer keys";
  // An absent optional on its own gives null, but inside a container it becomes NSNull, so the
  // positions of the other elements do not shift.
  EXPECT_EQ(box(std::optional<int>()), nullptr);
  EXPECT_EQ(box(std::optional<int>(4))->description(), "4");
  auto withAbsent = box(std::vector<std::optional<int>>{1, std::nullopt});
  EXPECT_EQ(withAbsent->objectAtIndex(1), vq::platform::NSNull::null());
  auto ref = box(1);
  // A value that is already a reference passes through and is not wrapped a second time.
  EXPECT_EQ(box(ref), ref);
}

// A type that box has no class for gets a runtime class of its own below OpaqueValue, named after
// the C++ type with a dot in place of "::". Its description uses the stream operator where the
// type has one, and the class name otherwise.
TEST(Box, OtherValuesBecomeOpaqueObjectsNamedByType) {
  id plain = box(Plain{});
  EXPECT_EQ(plain->description(), "(anonymous namespace).Plain");
  EXPECT_EQ(vq::platform::class_getName(plain->getClass()), "(anonymous namespace).Plain");
  EXPECT_EQ(vq::platform::class_getSuperclass(plain->getClass()), vq::platform::OpaqueValue::classObject());
  EXPECT_EQ(box(Printable{3})->description(), "Printable(3)");
  EXPECT_EQ(box(Plain{})->getClass(), plain->getClass()) << "one runtime class per type";
}

TEST(NSValue, RangeDescription) {
  EXPECT_EQ(vq::platform::NSValue::valueWithRange(vq::platform::NSMakeRange(1, 3))->description(), "NSRange: {1, 3}");
  // Both fields are printed as signed 64-bit numbers, so a location of -1 does not turn into a
  // huge positive value.
  EXPECT_EQ(vq::platform::NSStringFromRange({-1, INT64_MAX}), "{-1, 9223372036854775807}");
}

// With no user info given, the accessor returns an empty dictionary rather than null. The
// localized text is then composed from the domain and the code, while the description shows
// "(null)" where a supplied text would stand.
TEST(NSError, DefaultsAndDescription) {
  auto error = vq::platform::NSError::errorWithDomain("Some.Domain", 7);
  EXPECT_EQ(error->userInfo()->count(), 0u);
  EXPECT_EQ(error->underlyingError(), nullptr);
  EXPECT_EQ(error->localizedDescription(), "The operation couldn\u2019t be completed. (Some.Domain error 7.)");
  EXPECT_EQ(error->description(), "Error Domain=Some.Domain Code=7 \"(null)\"");
}

TEST(Unicode, CanonicalComparison) {
  using vq::platform::unicode::canonicalCompare;
  using vq::platform::unicode::canonicalForm;
  // An "e" followed by the combining acute accent U+0301 composes to the single character U+00E9.
  // The two spellings differ in bytes but must compare as equal.
  EXPECT_EQ(canonicalForm("e\xCC\x81"), "\xC3\xA9");
  EXPECT_EQ(canonicalCompare("e\xCC\x81", "\xC3\xA9"), 0);
  EXPECT_LT(canonicalCompare("B", "a"), 0) << "code point order, not a locale's";
  EXPECT_LT(canonicalCompare("z", "\xC3\xA9"), 0);
  EXPECT_GT(canonicalCompare("abc", "ab"), 0);
  EXPECT_TRUE(vq::platform::unicode::isASCII("plain text, 0123456789"));
  // The accented letter comes after exactly eight ASCII bytes, so a scan that takes eight bytes at
  // a time must also look at the remainder.
  EXPECT_FALSE(vq::platform::unicode::isASCII("12345678\xC3\xA9"));
}

using DescriptionsUnderDecimalComma = DecimalCommaLocale;

// Covers a number printed directly, one printed inside a collection, and a value printed through
// its stream operator, since these may reach number formatting by different routes.
TEST_F(DescriptionsUnderDecimalComma, NumbersIgnoreTheCLocale) {
  EXPECT_EQ(NSNumber::numberWithDouble(1.5)->description(), "1.5");
  EXPECT_EQ(box(std::vector<double>{0.25})->description(), "(\n    0.25\n)");
  EXPECT_EQ(box(Printable{2})->description(), "Printable(2)");
}

}  // namespace
