/*
 * Holds compactJSONText, describe and stream output to one shared text for a JSON value. Tables
 * pair a value, or the result of a lookup, with the text expected, and each row goes through the
 * different ways of printing. A last test writes a document out, reads it back and compares both
 * the objects and the text.
 */
#include "Vestiquarion_macOS/json/json_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/frame/describe.hpp"
#include "Vestiquarion_macOS/json/json_object_or_null.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using Vestiquarion_macOS::compactJSONText;
using Vestiquarion_macOS::describe;
using Vestiquarion_macOS::JSON;
using vq::platform::box;

// The date rows are compared with the object's own description(), so the test does not depend on
// how a date is spelled.
TEST(CompactJSONText, EveryKindAtTheTop) {
  const auto date = vq::platform::NSDate::dateWithTimeIntervalSince1970(0);
  const struct {
    JSON json;
    std::string text;
  } cases[] = {
      {JSON(box(std::vector<int>{1, 2})), "[1,2]"},
      {JSON(box(std::map<std::string, std::vector<bool>>{{"k", {true}}})), R"({"k":[true]})"},
      {JSON(box("caf\u00e9 \"q\"")), "\"caf\u00e9 \\\"q\\\"\""},
      {JSON(box(0.1)), "0.1"},
      {JSON(box(false)), "false"},
      {JSON(vq::platform::NSNull::null()), "null"},
      // No JSON text: the description stands in.
      {JSON(vq::platform::id()), "nil"},
      {JSON(date), date->description()},
      {JSON(box(std::numeric_limits<double>::infinity())), "inf"},
      {JSON(box(std::vector<vq::platform::id>{date})), box(std::vector<vq::platform::id>{date})->description()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compactJSONText(c.json), c.text);
    EXPECT_EQ(describe(c.json), c.text);
    std::ostringstream out;
    out << c.json;
    EXPECT_EQ(out.str(), c.text);
  }
}

// A lookup prints as the value it found, or "nil" when it found none; describe() says the same.
TEST(CompactJSONText, LookupsPrintAsTheirValue) {
  const auto json = JSON::fromData(std::string_view(R"({"user":{"name":"ann","n":[1,2.0]},"z":null})"));
  const struct {
    Vestiquarion_macOS::MaybeJSON found;
    std::string text;
  } cases[] = {
      {json["user"]["name"], "\"ann\""},
      {json["user"]["n"], "[1,2.0]"},
      {json["user"], R"({"name":"ann","n":[1,2.0]})"},
      {json["z"], "null"},
      {json["user"]["missing"], "nil"},
      {json["user"]["name"][0], "nil"},
      {json, compactJSONText(*json)},
  };
  // The row holding json itself shows that a read document prints like a lookup result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream out;
    out << c.found;
    EXPECT_EQ(out.str(), c.text);
    EXPECT_EQ(describe(c.found), c.text);
  }
  // An absent lookup writes its "nil" into the same stream after a found one, so a chain of
  // insertions carries on.
  std::ostringstream out;
  out << json["user"]["name"] << ' ' << json["nope"];
  EXPECT_EQ(out.str(), "\"ann\" nil");
}

TEST(CompactJSONText, ReadsBackAsTheSameValue) {
  const auto text = R"({"a":[1,2.5,"x",null,{"b":false}],"c":"\u00e9\n"})";
  const auto json = JSON::fromData(vq::platform::NSData::dataWithBytes(text, std::char_traits<char>::length(text)));
  ASSERT_TRUE(json);
  const std::string written = compactJSONText(*json);
  const auto again = JSON::fromData(vq::platform::NSData::dataWithBytes(written.data(), written.size()));
  ASSERT_TRUE(again);
  EXPECT_TRUE(json->object()->isEqual(again->object().get()));
  // Writing is stable: the text of the reread value is the text it was read from.
  EXPECT_EQ(compactJSONText(*again), written);
  EXPECT_EQ(compactJSONText(JSON(Vestiquarion_macOS::JSONObjectOrNull(json->object()))), written);
}

}  // namespace
