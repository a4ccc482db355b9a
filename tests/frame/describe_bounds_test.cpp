/*
 * Turns awkward values, such as dictionaries that hold themselves, into text and checks that the
 * text is right and of limited length. In the first test a table supplies the values and roads()
 * the conversions; each conversion strips what its function adds around the value, so one expected
 * string serves a whole row. The second test puts the same kind of cycle into a style's attributes
 * and describes them directly, in a snapshot and in styled text. Both tests empty the dictionary
 * at the end to break the cycle.
 */
#include "Vestiquarion_macOS/frame/describe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Vestiquarion_macOS/appearance/style.hpp"
#include "Vestiquarion_macOS/keyvalue/query.hpp"
#include "Vestiquarion_macOS/text/sql.hpp"
#include "Vestiquarion_macOS/platform/appkit.hpp"
#include "Vestiquarion_macOS/platform/foundation.hpp"
#include "support/hostile_values.hpp"

namespace {

namespace vq = Vestiquarion_macOS;
using vq::platform::box;
using vq::platform::id;
using vq::platform::NSDictionary;
using vq::platform::NSMutableDictionary;
using vq::platform::Ref;

// Every road from a value to its text: each must end, stay within the bound and give the same text.
std::vector<std::pair<const char*, std::function<std::string(const id&)>>> roads() {
  return {
      {"NIB", [](const id& value) { return vq::NIB(value); }},
      {"describe", [](const id& value) { return vq::describe(value); }},
      {"qs", [](const id& value) { return vq::qs(NSDictionary::dictionaryWithEntries({{box("k"), value}})).substr(2); }},
      {"headerS",
       [](const id& value) {
         // The pair reads k="value", so three characters go from the front and one from the back,
         // which leaves size() - 4.
         std::string pair = vq::headerS(NSDictionary::dictionaryWithEntries({{box("k"), value}}));
         return pair.substr(3, pair.size() - 4);
       }},
      {"mapA", [](const id& value) { return vq::mapA(NSDictionary::dictionaryWithEntries({{box("k"), value}}))(box("k")).substr(2); }},
      {"sortedKeys",
       [](const id& value) {
         // The value as a key, ordered by its description against a text key.
         auto keys = vq::sortedKeys(NSDictionary::dictionaryWithEntries({{value, box(1)}, {box("~"), box(2)}}));
         // Either key may sort first, depending on how the value's text compares with "~", so the
         // value is looked for at both ends.
         return vq::describe(keys.front() == value ? keys.front() : keys.back());
       }},
  };
}

TEST(DescribeBounds, HostileContainersEndAndStayBounded) {
  auto twice = NSMutableDictionary::dictionary();
  twice->setObjectForKey(twice, box("a"));
  twice->setObjectForKey(twice, box("b"));
  const struct {
    const char* name;
    id value;
    std::string expected;  // empty: the value prints as an object, "<Class: 0x…>"
  } cases[] = {
      {"holds itself twice", twice, "{\n    a = ...;\n    b = ...;\n}"},
      {"shared sub-trees, depth 1", sharedTree(1), "(\n    leaf,\n    leaf\n)"},
      {"shared sub-trees, depth 22", sharedTree(22), ""},
      {"unprintable inside", vq::platform::NSArray::arrayWithObjects({vq::platform::make<Unprintable>()}), ""},
      {"unprintable", vq::platform::make<Unprintable>(), ""},
  };
  for (const auto& c : cases) {
    // The qualified call bypasses the class's own description and gives the object form, whose
    // address cannot be written in the table beforehand.
    const std::string expected = c.expected.empty() ? c.value->NSObject::description() : c.expected;
    for (const auto& [road, text] : roads()) {
      SCOPED_TRACE(std::string(c.name) + " through " + road);
      EXPECT_EQ(text(c.value), expected);
    }
  }
  twice->removeAllObjects();
}

TEST(DescribeBounds, StyleDictionaryThatHoldsItself) {
  auto style = std::make_shared<vq::KXStyle>(vq::platform::NSFont::fontWithName("Menlo", 11),
                                             vq::platform::NSColor::colorWithRed(1, 0, 0, 1));
  // Entries added to this dictionary show up in the later styleObject() snapshot, so it has to be
  // changed before that call.
  Ref<NSMutableDictionary> attributes = style->style();
  attributes->setObjectForKey(attributes, box("self"));
  attributes->setObjectForKey(attributes, box("again"));
  const std::string described = vq::describe(attributes);
  EXPECT_NE(described.find("self = ...;"), std::string::npos) << described;
  EXPECT_NE(described.find("again = ...;"), std::string::npos) << described;
  EXPECT_LT(described.size(), 4096u);
  const std::string snapshot = vq::describe(style->styleObject());
  // Here the dictionary sits inside another one, so it prints in full once and only its references
  // to itself are cut to "...".
  EXPECT_NE(snapshot.find("self = {"), std::string::npos) << "the snapshot holds the dictionary, one level in";
  EXPECT_NE(snapshot.find("again = ...;"), std::string::npos) << snapshot;
  EXPECT_LT(snapshot.size(), 4096u);
  const std::string styled = vq::describe(style->styled("hi"));
  EXPECT_EQ(styled.rfind("hi{", 0), 0u) << styled;
  EXPECT_LT(styled.size(), 4096u);
  attributes->removeAllObjects();
}

}  // namespace
