/*
 * Holds a table of self-checking calls into the library, kFamilies, whose entries take no
 * arguments and give an Outcome. An entry that needs boxed values, maps or parsed JSON builds them
 * first, then runs the operation through armed(), which puts the arm and disarm hooks around it,
 * and compares the result once the hooks are done. The expect helpers and report() turn that
 * comparison into an Outcome. The hooks and the verbose flag are inline variables, so all sources
 * that include this header share them, and a test sets them before it walks the table.
 */
#pragma once

// One representative call of each public operation family, with the answer it must give. The
// out-of-memory and shutdown tests run these from places where memory or the library's per-thread
// state may be missing. Each call takes its arguments from constant data, so that nothing but the
// operation itself allocates between arm() and disarm().

#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Vestiquarion_macOS/Vestiquarion_macOS.hpp"

namespace Vestiquarion_macOS::pressure {

namespace vq = Vestiquarion_macOS;
using vq::platform::id;
using vq::platform::NSData;
using vq::platform::NSDate;
using vq::platform::NSString;

// A std::bad_alloc has no value here: nothing in this header catches it, so it leaves Family::call
// and the caller has to tell it apart from a wrong answer.
enum class Outcome { right, absent, wrong };

// What a family's results may be: plain text (or another plain value) may also throw std::bad_alloc
// when memory runs out; an operation with an absent result gives absent instead.
enum class Failure { absent, badAlloc };

// Set by the test: called right before and right after the operation under test.
inline void (*arm)() = [] {};
// Runs from a destructor, so it must not throw. It may also be called when nothing is armed,
// because expectObject() calls it on its own.
inline void (*disarm)() = [] {};

// Calls `operation` between arm() and disarm() (disarmed again if it throws).
template <class Operation>
auto armed(Operation operation) {
  // A destructor does the disarming so that a return and a throw both reach it. On a return it
  // runs after the result has been built, so the making of the result still counts as part of the
  // operation.
  struct Disarm {
    ~Disarm() { disarm(); }
  } disarmAfter;
  arm();
  return operation();
}

inline bool verbose = false;

// Prints a mismatch to stderr when verbose is set; the Outcome is the same either way.
inline Outcome report(bool right, std::string_view family, std::string_view got) {
  // The views need not end in a NUL, so their lengths are passed along with the pointers.
  if (!right && verbose)
    std::fprintf(stderr, "%.*s gave \"%.*s\"\n", int(family.size()), family.data(), int(got.size()), got.data());
  return right ? Outcome::right : Outcome::wrong;
}

// Plain text has no absent form, so this overload answers right or wrong. A std::string argument
// picks it over the optional one, being an exact match.
inline Outcome expectText(std::string_view family, const std::string& got, std::string_view expected) {
  return report(got == expected, family, got);
}

// Descriptions never throw: one that memory cannot hold is the short form NSObject prints,
// "<NSArray: 0x…>" (see describe.hpp).
inline Outcome expectDescription(std::string_view family, const std::string& got, std::string_view expected,
                                 std::string_view shortForm) {
  // The short form is compared as a prefix, since the address that follows it differs from object
  // to object.
  return report(got == expected || got.starts_with(shortForm), family, got);
}

// An empty optional becomes absent before the text is looked at; a present one goes on to the
// plain overload.
inline Outcome expectText(std::string_view family, const std::optional<std::string>& got, std::string_view expected) {
  if (!got) return Outcome::absent;
  return expectText(family, *got, expected);
}

inline Outcome expectObject(std::string_view family, const id& got, std::string_view description) {
  if (!got) return Outcome::absent;
  // description() below belongs to the check, not to the operation under test, so its allocations
  // must not be counted or made to fail.
  disarm();
  return report(got->description() == description, family, got->description());
}

// 2017-05-09T14:30:15.250Z.
constexpr double kInstant = 1494340215.25;

inline id instant() { return NSDate::dateWithTimeIntervalSince1970(kInstant); }

// The call is a plain function pointer, so an entry's lambda cannot capture anything: whatever it
// needs must be built inside it or come from a constant. The failure member tells the test which
// result to accept when memory runs out.
struct Family {
  std::string_view name;
  Failure failure;
  Outcome (*call)();
};

// The date and the formatter both exist before armed() starts, which leaves formatted() as the one
// thing measured.
inline Outcome dateFormatted(std::string_view family, vq::DateFormatter formatter, std::string_view expected) {
  const auto date = NSDate::dateWithTimeIntervalSince1970(kInstant);
  return expectText(family, armed([&] { return formatter.formatted(date); }), expected);
}

// Expected values are seconds since 1970 in UTC. A text with a day but no time reads as midnight:
// 1494340215.25 less the 52215.25 seconds of 14:30:15.250 is 1494288000. A text with a time alone
// gives those 52215.25 seconds, that is, a time on 1 January 1970.
inline Outcome dateRead(vq::DateFormatter formatter, std::string_view text, double expected) {
  const auto date = armed([&] { return formatter.dateFromString(text); });
  if (!date) return Outcome::absent;
  // Exact comparison of doubles works because the expected values are whole or end in .25, which
  // binary fractions hold without rounding.
  return date->timeIntervalSince1970() == expected ? Outcome::right : Outcome::wrong;
}

// The keys test the order: std::map compares bytes, so "B" comes before "a" and "b". The "&" in
// the value of "a" shows whether an operation escapes values.
inline std::map<std::string, std::string> queryMap() { return {{"b", "x y"}, {"a", "é&"}, {"B", "1"}}; }

// Covers nesting, null, a fraction, a boolean and a key outside ASCII. It is already in compact
// form with its keys in order, so parsing it and writing it out again must give the same text.
inline const char kJSONText[] = R"({"a":[1,"x",{"c":null}],"é":2.5,"t":true})";

// An entry that compares text passes its name a second time to the helper, for the mismatch
// message, so the two have to be changed together.
inline const Family kFamilies[] = {
    {"quoted", Failure::badAlloc,
     [] { return expectText("quoted", armed([] { return vq::quoted("it's \xC3\xA9"); }), "'it''s \xC3\xA9'"); }},
    {"quotedDate", Failure::badAlloc,
     [] {
       const auto date = NSDate::dateWithTimeIntervalSince1970(kInstant);
       // The date comes out as whole milliseconds: 1494340215.25 s times 1000.
       return expectText("quotedDate", armed([&] { return vq::quoted(date); }), "1494340215250");
     }},
    {"NIB", Failure::badAlloc,
     [] {
       const id value = vq::platform::box(std::vector<int>{1, 2});
       // Boxing the vector gives an NSArray, hence the class name in the short form.
       return expectDescription("NIB", armed([&] { return vq::NIB(value); }), "(\n    1,\n    2\n)", "<NSArray: 0x");
     }},
    {"urlEscaped", Failure::badAlloc,
     [] {
       // Here "&" and "/" are escaped, while the space and the two bytes of é stay as they are.
       return expectText("urlEscaped", armed([] { return vq::urlEscaped("a b&c/\xC3\xA9"); }), "a b%26c%2F\xC3\xA9");
     }},
    {"encodedForOAuth", Failure::badAlloc,
     [] {
       // Stricter than urlEscaped: the space becomes %20 and é is escaped byte by byte as %C3%A9,
       // while "~" is kept.
       return expectText("encodedForOAuth", armed([] { return vq::encodedForOAuth("a b&c/\xC3\xA9~"); }),
                         "a%20b%26c%2F%C3%A9~");
     }},
    {"substring", Failure::absent,
     [] {
       // Positions count whole characters, not bytes or code points: "e" and its combining accent
       // are together position 1, so positions 1 to 3 are é, l, l, five bytes in all.
       return expectText("substring", armed([] {
                           return vq::substring("he\xCC\x81llo world", {1, 3});
                         }),
                         "e\xCC\x81ll");
     }},
    {"substringJoined", Failure::absent,
     [] {
       // A ZWJ family emoji and a Devanagari conjunct: characters that ICU decides.
       return expectText("substringJoined", armed([] {
                           // Position 0 is "a", 1 the emoji, 2 "x", 3 the conjunct and 4 "y". The
                           // emoji and the conjunct take three code points each and must not be
                           // cut apart.
                           return vq::subscript(
                               "a\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x\xE0\xA4\x95\xE0\xA5\x8D"
                               "\xE0\xA4\xB7y",
                               1, 3);
                         }),
                         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7");
     }},
    {"paddingWith", Failure::badAlloc,
     [] { return expectText("paddingWith", armed([] { return vq::paddingWith(-42, 6); }), "-00042"); }},
    {"toString", Failure::absent,
     [] { return expectText("toString", armed([] { return vq::toString("a\xFFz"); }), "a\xEF\xBF\xBDz"); }},
    {"klassName", Failure::badAlloc,
     [] {
       // The name comes without its namespace.
       return expectText("klassName", armed([] { return vq::klassName(typeid(vq::platform::NSMutableDictionary)); }),
                         "NSMutableDictionary");
     }},
    {"klassNameOfClass", Failure::badAlloc,
     [] {
       return expectText("klassNameOfClass", armed([] { return vq::klassName(vq::platform::NSString::classObject()); }),
                         "NSString");
     }},
    {"classLookup", Failure::absent,
     [] {
       // In a fresh process the first lookup builds the runtime's class table (classObject and
       // getClass, which cannot throw, may be that first use); no lookup may fail for lack of memory.
       const id number = vq::platform::box(7);
       // All the lookups sit inside one armed() call, so the chosen failure can fall on whichever
       // of them allocates.
       const bool found = armed([&] {
         using namespace vq::platform;
         const Class cls = objc_getClass("NSMutableAttributedString");
         // The null check has to come first, as the rest of the chain uses cls.
         return cls != nullptr && class_getName(class_getSuperclass(cls)) == "NSAttributedString" &&
                class_respondsToSelector(cls, sel_registerName("description")) &&
                number->isKindOfClass(NSObject::classObject()) &&
                class_getClassMethod(NSString::classObject(), sel_registerName("alloc")) != nullptr;
       });
       // There is no absent answer here: a lookup that finds nothing makes the outcome wrong.
       return found ? Outcome::right : Outcome::wrong;
     }},
    {"qs", Failure::badAlloc,
     [] {
       const auto map = queryMap();
       // Values are joined unescaped, so the "&" inside the value of "a" and the separator after
       // it give "&&".
       return expectText("qs", armed([&] { return vq::qs(map); }), "B=1&a=\xC3\xA9&&b=x y");
     }},
    {"qsSorted", Failure::badAlloc,
     [] {
       const auto map = queryMap();
       // Same text as for qs, since the map already hands out its keys in sorted order.
       return expectText("qsSorted", armed([&] { return vq::qsSorted(map); }), "B=1&a=\xC3\xA9&&b=x y");
     }},
    {"headerS", Failure::badAlloc,
     [] {
       const auto map = queryMap();
       // Values are put in double quotes and pairs joined by a comma and a space; the "&" stays as
       // it is.
       return expectText("headerS", armed([&] { return vq::headerS(map); }), "B=\"1\", a=\"\xC3\xA9&\", b=\"x y\"");
     }},
    {"qsOfDictionary", Failure::badAlloc,
     [] {
       // The boxed dictionary must give the same text as the map it was made from.
       const auto dictionary = vq::platform::Ref<vq::platform::NSDictionary>(vq::platform::box(queryMap()));
       return expectText("qsOfDictionary", armed([&] { return vq::qs(dictionary); }), "B=1&a=\xC3\xA9&&b=x y");
     }},
    {"merge", Failure::badAlloc,
     [] {
       using vq::operator+;
       const auto left = queryMap();
       const std::map<std::string, std::string> right{{"a", "2"}, {"c", "3"}};
       const auto merged = armed([&] { return left + right; });
       // Both sides have "a", and the right one wins: "2" replaces the left value. Keys found on
       // one side are kept.
       return merged == std::map<std::string, std::string>{{"B", "1"}, {"a", "2"}, {"b", "x y"}, {"c", "3"}}
                  ? Outcome::right
                  : Outcome::wrong;
     }},
    {"JSONFromData", Failure::absent,
     [] {
       const auto json = armed([] { return vq::JSON::fromData(std::string_view(kJSONText)); });
       if (!json) return Outcome::absent;
       // The parsed value is checked by writing it out again, which happens after disarming and so
       // cannot be the allocation that fails.
       return expectText("JSONFromData", vq::compactJSONText(*json), R"({"a":[1,"x",{"c":null}],"é":2.5,"t":true})");
     }},
    {"JSONFromNSData", Failure::absent,
     [] {
       // The array's size includes the closing NUL, which is not part of the JSON text.
       const auto data = NSData::dataWithBytes(kJSONText, sizeof kJSONText - 1);
       const auto json = armed([&] { return vq::JSON::fromData(data); });
       if (!json) return Outcome::absent;
       return expectText("JSONFromNSData", vq::compactJSONText(*json), R"({"a":[1,"x",{"c":null}],"é":2.5,"t":true})");
     }},
    {"JSONLookup", Failure::absent,
     [] {
       const auto json = vq::JSON::fromData(std::string_view(kJSONText));
       // A key written decomposed finds the entry written composed.
       const auto value = armed([&] { return json["e\xCC\x81"]; });
       if (!value) return Outcome::absent;
       const auto number = value->number();
       // Once the lookup has given a value, one that is not a number counts as wrong, not as
       // absent.
       return number && number->doubleValue() == 2.5 ? Outcome::right : Outcome::wrong;
     }},
    {"JSONArray", Failure::absent,
     [] {
       const auto json = vq::JSON::fromData(std::string_view(kJSONText));
       // The lookup of "a" and the conversion to an array are measured together.
       const auto array = armed([&] { return json["a"].array(); });
       if (!array) return Outcome::absent;
       return array->size() == 3 && (*array)[1].string() == "x" ? Outcome::right : Outcome::wrong;
     }},
    {"JSONDictionary", Failure::absent,
     [] {
       const auto json = vq::JSON::fromData(std::string_view(kJSONText));
       const auto dictionary = armed([&] { return json.dictionary(); });
       if (!dictionary) return Outcome::absent;
       // The dictionary handed out must itself match keys by canonical equivalence, so the
       // decomposed é finds the composed entry.
       return dictionary->size() == 3 && dictionary->count("e\xCC\x81") == 1 ? Outcome::right : Outcome::wrong;
     }},
    {"JSONCompact", Failure::absent,
     [] {
       const auto json = vq::JSON::fromData(std::string_view(kJSONText));
       return expectText("JSONCompact", armed([&] { return json->compact(); }),
                         R"({"a":[1,"x",{"c":null}],"é":2.5,"t":true})");
     }},
    {"compactJSONText", Failure::badAlloc,
     [] {
       // The first string holds a quotation mark, so the writer has to escape it.
       const vq::JSON json(vq::platform::box(std::vector<std::string>{"a\"", "\xC3\xA9"}));
       const auto text = armed([&] { return vq::compactJSONText(json); });
       // Without memory for the JSON text: the value's description, or its short form (json_text.hpp).
       return report(text == "[\"a\\\"\",\"\xC3\xA9\"]" || text.starts_with("(\n    \"a\\\"\",") ||
                         text.starts_with("<NSArray: 0x"),
                     "compactJSONText", text);
     }},
    {"JSONObjectOrNull", Failure::absent,
     [] {
       const id value = vq::platform::box(std::map<std::string, id>{{"d", instant()}, {"n", vq::platform::box(1)}});
       const id converted = armed([&] { return vq::JSONObjectOrNull(value); });
       if (!converted) return Outcome::absent;
       // The date becomes its day as text, the time of day being dropped, and the number passes
       // through unchanged.
       return expectText("JSONObjectOrNull", vq::compactJSONText(vq::JSON(converted)), R"({"d":"2017-05-09","n":1})");
     }},
    {"f1formatted", Failure::absent,
     [] { return dateFormatted("f1formatted", vq::DateFormatter::f1(), "2017-05-09"); }},
    {"f2formatted", Failure::absent,
     [] { return dateFormatted("f2formatted", vq::DateFormatter::f2(), "2017-05-09T14:30:15.250Z"); }},
    {"f4formatted", Failure::absent, [] { return dateFormatted("f4formatted", vq::DateFormatter::f4(), "2017-5-9"); }},
    {"f5formatted", Failure::absent,
     [] { return dateFormatted("f5formatted", vq::DateFormatter::f5(), "14:30:15.250"); }},
    {"f6formatted", Failure::absent,
     [] {
       // The literal is cut after each escaped character because a hex escape takes in all the hex
       // digits that follow: joined up, "\xB4" and "05" would be read as one escape.
       return dateFormatted("f6formatted", vq::DateFormatter::f6(),
                            "2017\xE5\xB9\xB4"
                            "05\xE6\x9C\x88"
                            "09\xE6\x97\xA5");
     }},
    {"f1read", Failure::absent, [] { return dateRead(vq::DateFormatter::f1(), "2017-05-09", 1494288000); }},
    {"f2read", Failure::absent,
     [] { return dateRead(vq::DateFormatter::f2(), "2017-05-09T22:30:15.250+08:00", kInstant); }},
    {"f4read", Failure::absent, [] { return dateRead(vq::DateFormatter::f4(), "2017-5-9", 1494288000); }},
    {"f5read", Failure::absent, [] { return dateRead(vq::DateFormatter::f5(), "14:30:15.250", 52215.25); }},
    {"f6read", Failure::absent,
     [] {
       return dateRead(vq::DateFormatter::f6(),
                       "2017\xE5\xB9\xB4"
                       "05\xE6\x9C\x88"
                       "09\xE6\x97\xA5",
                       1494288000);
     }},
    {"secondsToString", Failure::badAlloc,
     [] { return expectText("secondsToString", armed([] { return vq::secondsToString(-61); }), "-01:01"); }},
    {"FormatTime1", Failure::badAlloc,
     [] { return expectText("FormatTime1", armed([] { return vq::Time::formatted1(86400); }), "1440:00"); }},
    {"initWithRgb", Failure::absent,
     [] {
       const auto colour = armed([] { return vq::initWithRgb("FF8000", 0.5); });
       if (!colour) return Outcome::absent;
       // FF is 255/255 and 80 is 128/255. The comparison is exact, so the component must come from
       // that same division in double.
       return colour->redComponent() == 1 && colour->greenComponent() == 128.0 / 255 && colour->alphaComponent() == 0.5
                  ? Outcome::right
                  : Outcome::wrong;
     }},
    {"styled", Failure::absent,
     [] {
       const auto style = std::make_shared<vq::KXStyle>(vq::platform::NSFont::fontWithName("Menlo", 11),
                                                        vq::platform::NSColor::colorWithRed(1, 0, 0, 1));
       const auto text = armed([&] { return style->styled("h\xC3\xA9llo"); });
       if (!text) return Outcome::absent;
       // The length is in UTF-16 units, 5 for a text of 6 bytes. Looking at index 4, the last one,
       // shows that the font reaches the end of the text.
       return text->length() == 5 && text->attribute(vq::platform::kCTFontAttributeName, 4) == style->font()
                  ? Outcome::right
                  : Outcome::wrong;
     }},
    {"centered", Failure::absent,
     [] {
       using vq::platform::CGRectMake;
       const auto rect = armed([] { return vq::centered(CGRectMake(10, 20, 100, 50), CGRectMake(0, 0, 30, 20)); });
       // The result is relative to the outer rectangle's own corner: (100 - 30) / 2 = 35 and (50 -
       // 20) / 2 = 15, without adding the origin (10, 20).
       return rect == CGRectMake(35, 15, 30, 20) ? Outcome::right : Outcome::wrong;
     }},
    {"safeSubscript", Failure::absent,
     [] {
       const std::vector<int> values{1, 2, 3};
       const auto value = armed([&] { return vq::subscript(values, vq::safe{-1}); });
       // The index -1 lies outside the vector, so here no value is the right answer and a value
       // the wrong one.
       return value ? Outcome::wrong : Outcome::right;
     }},
    {"debugger", Failure::badAlloc,
     [] {
       const auto shared = armed([] { return vq::debugger(); });
       if (!shared) return Outcome::absent;
       // The second call, made after disarming, must give the same shared object, also when the
       // first was the one that created it.
       return shared == vq::debugger() ? Outcome::right : Outcome::wrong;
     }},
    {"NSString", Failure::badAlloc,
     [] {
       const auto text = armed([] { return NSString::stringWithUTF8String("h\xC3\xA9llo, world of many bytes"); });
       if (!text) return Outcome::absent;
       // The view is compared as 27 bytes, while length() counts 26 units because é takes two
       // bytes.
       return text->view() == "h\xC3\xA9llo, world of many bytes" && text->length() == 26 ? Outcome::right
                                                                                          : Outcome::wrong;
     }},
    {"NSData", Failure::badAlloc,
     [] {
       const auto data = armed([] { return NSData::dataWithBytes("\x00\x01\x02", 3); });
       if (!data) return Outcome::absent;
       // The data starts with a zero byte, so reading the last byte shows that the copy went by
       // the given length and did not stop at a NUL.
       return data->length() == 3 && static_cast<const unsigned char*>(data->bytes())[2] == 2 ? Outcome::right
                                                                                              : Outcome::wrong;
     }},
    {"describeTree", Failure::badAlloc,
     [] {
       const id tree = vq::platform::box(std::map<std::string, std::vector<int>>{{"k", {1}}});
       // The nested array checks the indentation: its element is eight spaces in, its closing
       // bracket four, followed by the semicolon that ends the dictionary entry.
       return expectDescription("describeTree", armed([&] { return vq::describe(tree); }),
                                "{\n    k = (\n        1\n    );\n}", "<NSDictionary: 0x");
     }},
};

}  // namespace Vestiquarion_macOS::pressure
