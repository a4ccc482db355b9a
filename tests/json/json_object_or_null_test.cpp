/*
 * Converts values of many kinds with JSONObjectOrNull and checks the result either as text,
 * written by NSJSONSerialization, or by object identity, which tells a leaf passed through from a
 * container built anew. Dates are formatted under the current locale and time zone, so the tests
 * that expect a date text set these first. The later tests cover the shape of the input: nesting
 * depth, containers that hold themselves, parts shared between parents, and calls on several
 * threads.
 */
#include "Vestiquarion_macOS/json/json_object_or_null.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include <optional>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/date_settings.hpp"
#include "support/data_bytes.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::JSONObjectOrNull;
using vq::platform::box;
using vq::platform::id;
using vq::platform::NSArray;
using vq::platform::NSData;
using vq::platform::NSDate;
using vq::platform::NSDictionary;
using vq::platform::NSJSONSerialization;
using vq::platform::NSNull;
using vq::platform::NSNumber;
using vq::platform::NSString;
using vq::platform::Ref;
using vq::platform::ref_cast;

// 2018-12-31 00:30 in Auckland (UTC+13 in summer), still 2018-12-30 in UTC.
constexpr double kNewYearsEveInAuckland = 1546169400;

// An object that is not text gives a marked description instead of a null dereference, so a wrong
// type shows in the failure message.
std::string textOf(const id& object) {
  auto text = ref_cast<NSString>(object);
  return text ? text->str() : "(not text: " + (object ? object->description() : std::string("nil")) + ")";
}

// A refusal by the writer becomes "(nil)", which is not valid JSON, so tests can expect a refusal
// with the same comparison they use for output.
std::string written(const id& object) {
  auto data = NSJSONSerialization::dataWithJSONObject(object, 0);
  return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(nil)");
}

TEST(JSONObjectOrNull, AbsentAndOtherBecomeNull) {
  EXPECT_EQ(JSONObjectOrNull(nullptr), NSNull::null());
  EXPECT_EQ(JSONObjectOrNull(NSNull::null()), NSNull::null());
  // A set and a duration can be boxed, but what they become has no JSON form, so the answer is the
  // null object and not nil.
  EXPECT_EQ(JSONObjectOrNull(box(std::set<int>{1, 2})), NSNull::null());
  EXPECT_EQ(JSONObjectOrNull(box(std::chrono::seconds(3))), NSNull::null());
  EXPECT_EQ(JSONObjectOrNull(vq::platform::NSError::errorWithDomain("d", 1)), NSNull::null());
}

TEST(JSONObjectOrNull, PlainValuesAreBoxedFirst) {
  vq::platform::setCurrentTimeZone("UTC");
  EXPECT_EQ(written(JSONObjectOrNull(std::map<std::string, int>{{"b", 2}, {"a", 1}})), R"({"a":1,"b":2})");
  EXPECT_EQ(written(JSONObjectOrNull(std::vector<std::optional<std::string>>{"x", std::nullopt})), R"(["x",null])");
  // 24 hours after the clock's epoch is 1970-01-02 only in a zone such as the UTC set above; a
  // zone west of it would still show the 1st.
  EXPECT_EQ(written(JSONObjectOrNull(std::vector<std::chrono::system_clock::time_point>{
                std::chrono::system_clock::time_point(std::chrono::hours(24))})),
            R"(["1970-01-02"])");
  // The map converts to the null object, and with options 0 the writer refuses a bare null at the
  // top level, hence "(nil)".
  EXPECT_EQ(written(JSONObjectOrNull(std::map<int, int>{{1, 1}})), "(nil)") << "integer keys have no JSON form";
  EXPECT_EQ(ref_cast<NSNumber>(JSONObjectOrNull(0))->longLongValue(), 0) << "the number 0, not nil";
  EXPECT_EQ(textOf(JSONObjectOrNull("text")), "text");
  EXPECT_EQ(JSONObjectOrNull(std::optional<int>()), NSNull::null());
}

TEST(JSONObjectOrNull, DataBecomesTextOrBase64) {
  // Bytes that are valid UTF-8 become that text, and others become Base64. The lone byte FF, for
  // example, splits into the six-bit groups 111111 (63, "/") and 110000 (48, "w"), and padding
  // completes "/w==".
  const struct {
    std::string_view bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"caf\xC3\xA9", "caf\u00e9"},
      {std::string_view("a\0b", 3), nullptr},
      {"\xFF", "/w=="},
      {"\xC3\x28", "wyg="},
      {"\xFF"
       "foobar",
       "/2Zvb2Jhcg=="},
      {"\xED\xA0\x80", "7aCA"},  // an encoded surrogate is not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "NUL");
    const id text = JSONObjectOrNull(bytesOf(c.bytes));
    ASSERT_TRUE(ref_cast<NSString>(text));
    // A null text marks the row with a NUL byte, which a C string would cut short; there the
    // result must equal all three input bytes.
    EXPECT_EQ(textOf(text), c.text ? std::string(c.text) : std::string(c.bytes));
  }
}

TEST(JSONObjectOrNull, DatesInTheCallersPatternAndLocalTime) {
  ScopedDateSettings settings("en_US", "Pacific/Auckland");
  // This instant is 11:30 UTC on 30 December, and thirteen hours more give 00:30 on the 31st, so
  // both the day and the hour show whether local time was used.
  const auto date = NSDate::dateWithTimeIntervalSince1970(kNewYearsEveInAuckland);
  // The calendar year: the week-based year of that day is already 2019.
  EXPECT_EQ(textOf(JSONObjectOrNull(date)), "2018-12-31");
  EXPECT_EQ(textOf(JSONObjectOrNull(date, "HH:mm")), "00:30");
  // In en_US a week starts on Sunday and the week holding 1 January is the first of its year, so
  // Monday 31 December 2018 falls in week-based year 2019.
  EXPECT_EQ(textOf(JSONObjectOrNull(date, "YYYY")), "2019");
  EXPECT_EQ(textOf(JSONObjectOrNull(date, "d MMMM yyyy, EEEE")), "31 December 2018, Monday");
  {
    // The same date object now gives another day, so the zone must be looked up at each conversion
    // and not kept from an earlier one.
    ScopedDateSettings utc("en_US", "UTC");
    EXPECT_EQ(textOf(JSONObjectOrNull(date)), "2018-12-30");
  }
  // Without a text there is no JSON form.
  EXPECT_EQ(JSONObjectOrNull(NSDate::dateWithTimeIntervalSince1970(NAN)), NSNull::null());
}

TEST(JSONObjectOrNull, LeavesPassThroughAsTheSameObjects) {
  const auto number = NSNumber::numberWithLongLong(5);
  const auto yes = NSNumber::numberWithBool(true);
  const auto nan = NSNumber::numberWithDouble(NAN);
  const auto text = NSString::stringWithUTF8String("x");
  EXPECT_EQ(JSONObjectOrNull(number), number);
  EXPECT_EQ(JSONObjectOrNull(yes), yes);
  EXPECT_TRUE(ref_cast<NSNumber>(JSONObjectOrNull(yes))->isBoolean());
  // NaN has no JSON spelling, yet the number comes back as the same object: conversion does not
  // replace numbers by null for their value.
  EXPECT_EQ(JSONObjectOrNull(nan), nan);
  EXPECT_EQ(JSONObjectOrNull(text), text);
}

TEST(JSONObjectOrNull, ArraysElementByElement) {
  ScopedDateSettings settings("en_US", "Pacific/Auckland");
  const auto date = NSDate::dateWithTimeIntervalSince1970(kNewYearsEveInAuckland);
  // The nil entry and the set each become null in their own place, so the other elements keep
  // their positions.
  const auto input = NSArray::arrayWithObjects({date, nullptr, bytesOf("x"), box(1), box(std::set<int>{1})});
  // The pattern given for the outer call must also reach dates inside the array.
  const auto output = ref_cast<NSArray>(JSONObjectOrNull(input, "dd.MM."));
  ASSERT_TRUE(output);
  EXPECT_NE(output, input);
  EXPECT_EQ(written(output), R"(["31.12.",null,"x",1,null])");
  const auto empty = NSArray::array();
  const auto converted = ref_cast<NSArray>(JSONObjectOrNull(empty));
  ASSERT_TRUE(converted);
  // Two empty arrays have equal contents, so this holds only because references compare by
  // identity, and it shows that even an empty container is built anew.
  EXPECT_NE(converted, empty);
  EXPECT_EQ(converted->count(), 0u);
}

TEST(JSONObjectOrNull, DictionariesValueByValue) {
  ScopedDateSettings settings("en_US", "UTC");
  const auto date = NSDate::dateWithTimeIntervalSince1970(86400);
  const auto input = NSDictionary::dictionaryWithEntries(
      {{box("when"), NSArray::arrayWithObjects({date})},
       {box("deep"), NSDictionary::dictionaryWithEntries({{box("blob"), bytesOf("\xFE")}, {box("none"), nullptr}})}});
  const auto output = ref_cast<NSDictionary>(JSONObjectOrNull(input));
  ASSERT_TRUE(output);
  EXPECT_NE(output, input);
  // The expected text also fixes the order of keys: "when" stays before "deep", as inserted and
  // not sorted.
  EXPECT_EQ(written(output), R"({"when":["1970-01-02"],"deep":{"blob":"/g==","none":null}})");

  EXPECT_EQ(JSONObjectOrNull(box(std::map<int, std::string>{{1, "one"}})), NSNull::null());
  // One key that is not text turns the whole dictionary into null, so the entry under "a" is not
  // kept on its own. Inside an array only that element is lost.
  const auto mixedKeys = NSDictionary::dictionaryWithEntries({{box("a"), box(1)}, {box(2), box(2)}});
  EXPECT_EQ(written(JSONObjectOrNull(NSArray::arrayWithObjects({mixedKeys}))), "[null]");
  const auto empty = ref_cast<NSDictionary>(JSONObjectOrNull(NSDictionary::dictionary()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->count(), 0u);
}

TEST(JSONObjectOrNull, DepthAndSelfContainmentStayWritable) {
  id deep = box(1);
  // Of these 600 nested arrays the outer 512 are kept and the 513th becomes null, which leaves the
  // result writable.
  for (int i = 0; i < 600; ++i) deep = NSArray::arrayWithObjects({deep});
  const std::string text = written(JSONObjectOrNull(deep));
  EXPECT_EQ(text, std::string(512, '[') + "null" + std::string(512, ']'));

  auto loop = vq::platform::NSMutableDictionary::dictionary();
  loop->setObjectForKey(box("v"), box("a"));
  // The array leads back to the dictionary still being converted around it, so that mention
  // becomes null while its neighbour 2 is kept.
  loop->setObjectForKey(NSArray::arrayWithObjects({loop, box(2)}), box("self"));
  EXPECT_EQ(written(JSONObjectOrNull(loop)), R"({"a":"v","self":[null,2]})");
  // The same container twice side by side is no loop.
  const auto shared = NSArray::arrayWithObjects({box(1)});
  EXPECT_EQ(written(JSONObjectOrNull(NSArray::arrayWithObjects({shared, shared}))), "[[1],[1]]");
  // Breaks the cycle, so that the dictionary's reference to itself does not keep it alive.
  loop->removeObjectForKey(box("self"));
}

// node_k = [node_(k-1), node_(k-1)] has 2^k paths: each container is converted once, and the
// result shares its parts in the same way.
TEST(JSONObjectOrNull, SharedSubTreesAreConvertedOnce) {
  id node = bytesOf("leaf");
  // 64 doublings give 2^64 paths to the leaf, so a conversion that followed each path would not
  // finish.
  for (int k = 0; k < 64; ++k) node = NSArray::arrayWithObjects({node, node});
  const auto converted = ref_cast<NSArray>(JSONObjectOrNull(node));
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->objectAtIndex(0), converted->objectAtIndex(1));
  id inner = converted;
  // Follows a single path of 64 steps. Writing this tree would spell out every path, so the
  // written form is checked on the small tree below.
  for (int k = 0; k < 64; ++k) inner = ref_cast<NSArray>(inner)->objectAtIndex(1);
  EXPECT_EQ(textOf(inner), "leaf");

  id small = NSDictionary::dictionaryWithEntries({{box("d"), bytesOf("\xFF")}});
  // Three doublings repeat the dictionary 2^3 = 8 times in the text.
  for (int k = 0; k < 3; ++k) small = NSArray::arrayWithObjects({small, small});
  EXPECT_EQ(written(JSONObjectOrNull(small)),
            R"([[[{"d":"/w=="},{"d":"/w=="}],[{"d":"/w=="},{"d":"/w=="}]],)"
            R"([[{"d":"/w=="},{"d":"/w=="}],[{"d":"/w=="},{"d":"/w=="}]]])");
}

// A part cut short because it met a container around it is not reused where that container is
// not around it; a part that only meets itself is.
TEST(JSONObjectOrNull, SharedPartsInsideLoopsConvertAsEachPathWould) {
  auto p = vq::platform::NSMutableDictionary::dictionary();
  auto x = vq::platform::NSMutableDictionary::dictionary();
  const auto q = NSDictionary::dictionaryWithEntries({{box("x"), x}});
  p->setObjectForKey(x, box("x"));
  x->setObjectForKey(p, box("p"));
  // Inside p, x meets p again and ends as {"p":null}. Under q there is no p around x, so p is
  // opened and the loop closes one level later, at x. Reusing the first form of x under q would
  // lose that level.
  EXPECT_EQ(written(JSONObjectOrNull(NSArray::arrayWithObjects({p, q}))),
            R"([{"x":{"p":null}},{"x":{"p":{"x":null}}}])");
  x->removeObjectForKey(box("p"));

  // Each node holds itself: still converted once per node.
  std::vector<Ref<vq::platform::NSMutableDictionary>> nodes;
  id node = box(0);
  for (int k = 0; k < 40; ++k) {
    auto next = vq::platform::NSMutableDictionary::dictionary();
    next->setObjectForKey(node, box("a"));
    next->setObjectForKey(node, box("b"));
    // The null for "self" depends only on the node itself, so the converted node is valid under
    // any parent. Without reuse, the two links to the previous node would double the work at each
    // of the 40 levels.
    next->setObjectForKey(next, box("self"));
    // Kept so that the self-references can be removed once the checks are done.
    nodes.push_back(next);
    node = next;
  }
  const auto converted = ref_cast<NSDictionary>(JSONObjectOrNull(node));
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->objectForTextKey("a"), converted->objectForTextKey("b"));
  EXPECT_EQ(converted->objectForTextKey("self"), NSNull::null());
  for (auto& each : nodes) each->removeObjectForKey(box("self"));
}

TEST(JSONObjectOrNullConcurrency, EachCallFormatsItsOwnDates) {
  ScopedDateSettings settings("en_US", "UTC");
  std::vector<std::thread> threads;
  // Sized before the threads start, so the storage never moves while they run, and each thread
  // writes only its own element.
  std::vector<std::string> results(4);
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([t, &results] {
      const auto date = NSDate::dateWithTimeIntervalSince1970(86400.0 * t);
      std::string last;
      for (int i = 0; i < 200; ++i) {
        // Odd threads ask for one pattern and even ones for the other at the same time, so a
        // pattern leaking between calls would show in the text.
        last = written(JSONObjectOrNull(NSArray::arrayWithObjects({date, date}), t % 2 ? "yyyy-MM-dd" : "dd/MM/yyyy"));
      }
      results[static_cast<std::size_t>(t)] = last;
    });
  }
  // Joining first makes the threads' writes visible to the checks below; thread t formats t days
  // after the epoch, so t = 3 gives 4 January.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(results[0], R"(["01/01/1970","01/01/1970"])");
  EXPECT_EQ(results[1], R"(["1970-01-02","1970-01-02"])");
  EXPECT_EQ(results[2], R"(["03/01/1970","03/01/1970"])");
  EXPECT_EQ(results[3], R"(["1970-01-04","1970-01-04"])");
}

}  // namespace
