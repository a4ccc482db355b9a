// A short tour of the library: one line per operation, grouped by family.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace vq = Vestiquarion_macOS;
using vq::platform::box;

namespace {

// The label is padded to 44 columns and never cut, so a longer one pushes its result to the right.
// The result goes through c_str(), so printing stops at a NUL byte inside it.
void show(const char* what, const std::string& result) { std::printf("  %-44s %s\n", what, result.c_str()); }

void frame() {
  std::puts("Library frame");
  show("Vestiquarion_macOSVersionNumber", vq::describe(Vestiquarion_macOSVersionNumber));
  // The string ends in a newline (what(1) reads it so), which the tour writes as \n.
  std::string versionString(reinterpret_cast<const char*>(Vestiquarion_macOSVersionString));
  // ends_with is false for an empty string, so size() - 1 cannot wrap round here. Only the final
  // newline is replaced, one character by two.
  if (versionString.ends_with('\n')) versionString.replace(versionString.size() - 1, 1, "\\n");
  show("Vestiquarion_macOSVersionString", "\"" + versionString + "\"");
  show("VESTIQUARION_VERSION_STRING", VESTIQUARION_VERSION_STRING);
  // name() gives a plain C string, so the parentheses matter: they build a std::string from " "
  // and the value first. Without them two pointers would be added, which does not compile.
  show("std::error_code(Err::Failed)", std::error_code(vq::Err::Failed).category().name() +
                                           (" " + vq::describe(std::error_code(vq::Err::Failed).value())));
  show("toNSError(Err::NA)", vq::toNSError(vq::Err::NA)->description());
}

void sqlLiterals() {
  std::puts("SQL literals");
  show("quoted(\"it's\")", vq::quoted("it's"));
  show("quoted(NSDate 2001-01-01)", vq::quoted(vq::platform::NSDate::dateWithTimeIntervalSince1970(978307200)));
  const unsigned char bytes[] = {0x00, 0xFF, 0x10};
  // The bytes start with a zero, so the length has to be passed: a scan for a terminator would
  // find nothing. sizeof counts bytes, which here equals the three elements.
  show("quoted(NSData 00 ff 10)", vq::quoted(vq::platform::NSData::dataWithBytes(bytes, sizeof bytes)));
  show("quoted(NSData empty)", vq::quoted(vq::platform::NSData::data()));
  show("quoted(NSNumber 2.5)", vq::quoted(vq::platform::NSNumber::numberWithDouble(2.5)));
  show("NIB(42)", vq::NIB(42));
  show("NIB(std::optional<std::string>())", "\"" + vq::NIB(std::optional<std::string>()) + "\"");
  auto date = vq::platform::NSDate::dateWithTimeIntervalSince1970(1.5);
  show("msgSend<id>(date, \"quoted\")", vq::platform::msgSend<vq::platform::id>(date, "quoted")->description());
}

std::string text(vq::platform::CGRect rect) {
  return "{{" + vq::describe(rect.origin.x) + ", " + vq::describe(rect.origin.y) + "}, {" +
         vq::describe(rect.size.width) + ", " + vq::describe(rect.size.height) + "}}";
}

void geometryAndCollections() {
  std::puts("Geometry and collections");
  using vq::platform::CGRectMake;
  // The origin away from zero tells the coordinate systems apart: the free space is 70 by 30, so a
  // centred rectangle starts at (35, 15) counted from the container's corner, but at (45, 35) in
  // the coordinates the container itself is given in.
  const auto container = CGRectMake(10, 20, 100, 50);
  const auto r = CGRectMake(0, 0, 30, 20);
  show("centered((10, 20, 100, 50), 30 x 20)", text(vq::centered(container, r)));
  show("centered((10, 20, 100, 50), 30 x 20, false)", text(vq::centered(container, r, false)));
  show("centered((0, 0, 100, 100), 25 x 25)", text(vq::centered(CGRectMake(0, 0, 100, 100), CGRectMake(0, 0, 25, 25))));
  show("integral2((1.2, -1.2, 3.1, -3.9))", text(vq::integral2(CGRectMake(1.2, -1.2, 3.1, -3.9))));
  const std::vector<int> numbers = {10, 20, 30};
  show("subscript({10, 20, 30}, safe{2})", vq::NIB(vq::subscript(numbers, vq::safe{2})));
  // Index 3 is one past the last element, so the result is only tested for presence here. Index 2
  // above is the last one that exists.
  show("subscript({10, 20, 30}, safe{3})", vq::subscript(numbers, vq::safe{3}) ? "present" : "absent");
  show("randomElement({10, 20, 30})", vq::describe(vq::randomElement(numbers)));
}

// The maps and their type arguments belong to std or are built in, so argument-dependent lookup
// does not search vq for + and +=. The using-declarations make them visible in this function.
void keyValue() {
  using vq::operator+;
  using vq::operator+=;
  std::puts("Key-value encoding");
  // A std::map iterates in key order, so "page" comes before "q" however the entries are written.
  // The value holds a space and an "&", which would split the pair in a query string if it were
  // left as it is.
  const std::map<std::string, std::string> query{{"q", "a b&c"}, {"page", "2"}};
  show("mapA(query)(\"page\")", vq::mapA(query)("page"));
  show("mapB(query)(\"page\")", vq::mapB(query)("page"));
  show("qs(query)", vq::qs(query));
  // An unordered_map promises no iteration order, so a stable line needs sorting. The mixed case
  // makes the ordering visible: by bytes, "B" (0x42) comes before "a" (0x61).
  const std::unordered_map<std::string, int> unordered{{"b", 2}, {"a", 1}, {"B", 3}};
  show("qsSorted({b:2, a:1, B:3})", vq::qsSorted(unordered));
  std::string keys;
  for (const auto& key : vq::sortedKeys(unordered)) keys += (keys.empty() ? "" : ", ") + key;
  show("sortedKeys({b, a, B})", keys);
  auto oauth = vq::platform::NSDictionary::dictionaryWithEntries(
      {{box("realm"), box("photos")}, {box("oauth_nonce"), box("kllo9940pd9333jh")}});
  show("headerS(NSDictionary)", vq::headerS(oauth));
  // Both maps hold "b", with 2 on the left and 3 on the right, so the printed value tells which
  // side wins.
  const std::map<std::string, int> left{{"a", 1}, {"b", 2}};
  const std::map<std::string, int> right{{"b", 3}, {"c", 4}};
  show("qs({a:1, b:2} + {b:3, c:4})", vq::qs(left + right));
  auto merged = left;
  // Source and destination are the same map here, so the operator must cope with reading from the
  // container it is writing to.
  merged += merged;
  show("qs(m += m) for m = {a:1, b:2}", vq::qs(merged));
}

std::string described(const vq::platform::id& object) { return object ? object->description() : "nil"; }

void diagnostics() {
  std::puts("Diagnostics");
  show("debugger()->currentScope()", "\"" + vq::debugger()->currentScope() + "\"");
  vq::debugger()->setCurrentScope("tour");
  show("after setCurrentScope(\"tour\")", "\"" + vq::debugger()->currentScope() + "\"");
  vq::debugger()->po(42, __FILE__, __LINE__);
  // The text is a literal, not something captured from po.
  show("po(42, __FILE__, __LINE__)", "(silent)");
  show("debugger() == debugger()", vq::describe(vq::debugger() == vq::debugger()));
}

void appearance() {
  std::puts("Appearance");
  show("initWithRgb(\"FF8000\")", described(vq::initWithRgb("FF8000")));
  show("initWithRgba(\"FF000080\")", described(vq::initWithRgba("FF000080")));
  show("initWithRgb(\"FFF\", 0.5)", described(vq::initWithRgb("FFF", 0.5)));
  show("initWithRgb(\"#FF8000\")", described(vq::initWithRgb("#FF8000")));
  auto allocated = vq::platform::msgSend<vq::platform::id>(vq::platform::NSColor::classObject(), "alloc");
  // As usual in Objective-C, what the initialiser returns is what gets kept, since it may be nil
  // or another object than the allocated one. described() covers the nil case.
  auto colour = vq::platform::msgSend<vq::platform::id>(allocated, "initWithRgb:", "FF8000");
  show("[[NSColor alloc] initWithRgb:@\"FF8000\"]", described(colour));
  auto style =
      std::make_shared<vq::KXStyle>(vq::platform::NSFont::fontWithName("Menlo", 11), vq::initWithRgb("FF8000"));
  auto styled = style->styled("Hello");
  vq::platform::NSRange range;
  // The call fills range through the pointer, so it is a statement of its own. Inside the
  // expression below, the operands of + could be evaluated in another order and range read before
  // it is set.
  const std::string font = described(styled->attribute(vq::platform::kCTFontAttributeName, 0, &range));
  show("styled(\"Hello\") font", font + " over " + vq::platform::NSStringFromRange(range));
  // Index 4 is the last character of "Hello".
  show("styled(\"Hello\") NSColor", described(styled->attribute(vq::platform::NSForegroundColorAttributeName, 4)));
  show("styled(\"Hello\") attributes", vq::describe(styled->attributesAtIndex(0)->count()));
}

void datesAndDurations() {
  std::puts("Dates and durations");
  // Fixed, so that the tour prints the same everywhere; by default both come from the environment.
  vq::platform::setCurrentLocale("en_US");
  vq::platform::setCurrentTimeZone("UTC");
  show("currentLocaleIdentifier()", vq::platform::currentLocaleIdentifier());
  show("currentTimeZoneIdentifier()", vq::platform::currentTimeZoneIdentifier());
  // A quarter of a second is exact in binary, so the 250 milliseconds carry no rounding error from
  // the literal.
  auto date = vq::platform::NSDate::dateWithTimeIntervalSince1970(1494340215.25);
  show("f1().formatted(2017-05-09 14:30:15.250 UTC)", vq::DateFormatter::f1().formatted(date).value_or("absent"));
  show("f2().formatted(same)", vq::DateFormatter::f2().formatted(date).value_or("absent"));
  show("f4().formatted(same)", vq::DateFormatter::f4().formatted(date).value_or("absent"));
  show("f5().formatted(same)", vq::DateFormatter::f5().formatted(date).value_or("absent"));
  show("f6().formatted(same)", vq::DateFormatter::f6().formatted(date).value_or("absent"));
  show("f1().formatted(nil)", vq::DateFormatter::f1().formatted(nullptr).value_or("absent"));
  // This Monday belongs to ISO week 1 of 2019, so a pattern using the week-based year "YYYY"
  // instead of "yyyy" would show 2019.
  auto newYearsEve = vq::platform::NSDate::dateWithTimeIntervalSince1970(1546257600);
  show("f1().formatted(2018-12-31 12:00 UTC)", vq::DateFormatter::f1().formatted(newYearsEve).value_or("absent"));
  show("f1().dateFromString(\"2018-12-31\")", vq::DateFormatter::f1().dateFromString("2018-12-31")->description());
  show("f1().dateFromString(\"2023-02-30\")", vq::DateFormatter::f1().dateFromString("2023-02-30") ? "a date" : "nil");
  // In this zone the instant of date is 22:30:15.250, still on 9 May. The UTC lines above have to
  // come before this switch.
  vq::platform::setCurrentTimeZone("GMT+08:00");
  show("currentTimeZoneIdentifier()", vq::platform::currentTimeZoneIdentifier());
  show("f2().formatted(2017-05-09 14:30:15.250 UTC)", vq::DateFormatter::f2().formatted(date).value_or("absent"));
  show("secondsToString(90.4)", vq::secondsToString(90.4));
  // 86400 seconds are exactly 24 hours, the point where an hour count kept within a day would wrap
  // to zero.
  show("FormatTime1(86400)", vq::FormatTime1(86400));
  show("Time::formatted1(-61)", vq::Time::formatted1(-61));
  show("FormatTime1(NAN)", vq::FormatTime1(NAN));
}

void textUtilities() {
  std::puts("Percent-encoding, substrings, padding, C strings, class names");
  // Within this function the lambda hides the text() that takes a rectangle. The quotes keep an
  // empty string distinct from an absent one.
  auto text = [](const std::optional<std::string>& result) { return result ? "\"" + *result + "\"" : "absent"; };
  show("urlEscaped(\"a b&c/100%\")", vq::urlEscaped("a b&c/100%"));
  show("encodedForOAuth(\"a b+\\u00E9~\")", vq::encodedForOAuth("a b+\u00E9~"));
  // "e" and the combining accent U+0301 form one visible character, so the string has five of
  // those but six code points. The two ways of counting give different results for the same
  // indices.
  show("subscript(\"he\\u0301llo\", 1, 2)", text(vq::subscript("he\u0301llo", 1, 2)));
  // The five code points make two grapheme clusters: two regional indicators form the flag, and
  // the joiner binds man and woman together. Counted in clusters, index 1 is the last.
  show("subscript(flag FR, man ZWJ woman; 1, 1)",
       text(vq::subscript("\U0001F1EB\U0001F1F7\U0001F468\u200D\U0001F469", 1, 1)));
  show("substring(\"hello\", {1, 3})", text(vq::substring("hello", vq::platform::NSMakeRange(1, 3))));
  // "hello" has five characters, so location 6 lies beyond even the end position 5, although the
  // length is zero.
  show("substring(\"hello\", {6, 0})", text(vq::substring("hello", vq::platform::NSMakeRange(6, 0))));
  show("to_s(NSMakeRange(1, 3))", vq::to_s(vq::platform::NSMakeRange(1, 3)));
  show("paddingWith(7, 3)", vq::paddingWith(7, 3));
  show("paddingWith(-5, 4)", vq::paddingWith(-5, 4));
  show("paddingWith(5, -3)", "\"" + vq::paddingWith(5, -3) + "\"");
  // 0xFF cannot occur in UTF-8, and the closing zero marks the end, as no length is passed along.
  const unsigned char bytes[] = {0x61, 0xFF, 0x62, 0x00};
  show("toString(unsigned char* 61 FF 62 00)", text(vq::toString(bytes)));
  const char16_t wide[] = u"ab";
  show("toString(char16_t*)", text(vq::toString(wide)));
  show("klassName(NSMutableDictionary)", vq::klassName(vq::platform::NSMutableDictionary::classObject()));
  show("klassName<vq::platform::NSString>()", vq::klassName<vq::platform::NSString>());
  show("msgSend(NSNumber class, \"klassName\")",
       vq::platform::msgSend<vq::platform::id>(vq::platform::NSNumber::classObject(), "klassName")->description());
}

void json() {
  std::puts("JSON");
  const std::string text = R"({"name":"Ada","langs":["C++","Swift"],"born":1815,"active":true,"note":null})";
  const auto json = vq::JSON::fromData(vq::platform::NSData::dataWithBytes(text.data(), text.size()));
  if (!json) return;
  auto presence = [](const auto& optional) { return std::string(optional ? "present" : "absent"); };
  // The arrow binds tighter than the leading star, so the star unwraps what string() returns.
  // Neither step is tested, so the key must exist in the text above and hold a string.
  show("json[\"name\"]->string()", *(*json)["name"]->string());
  show("json[\"langs\"]->array()->size()", vq::describe((*json)["langs"]->array()->size()));
  show("(*json[\"langs\"])[1]->string()", *(*(*json)["langs"])[1]->string());
  show("json[\"born\"]->number()", (*json)["born"]->number()->description());
  show("json[\"born\"]->string()", presence((*json)["born"]->string()));
  show("json[\"active\"]->boolean()", vq::describe(*(*json)["active"]->boolean()));
  show("json[\"note\"] (null)", presence((*json)["note"]));
  show("json[\"missing\"]", presence((*json)["missing"]));
  // The length 4 leaves out the literal's terminating NUL. The comma before the bracket makes the
  // text invalid JSON.
  show("JSON::fromData(\"[1,]\")", presence(vq::JSON::fromData(vq::platform::NSData::dataWithBytes("[1,]", 4))));

  const unsigned char notText[] = {0xFF, 0xFE};
  // JSON has no type of its own for a date, raw bytes or a set, and the list has an empty slot, so
  // the tree goes through JSONObjectOrNull before it is wrapped and printed.
  const auto tree = vq::platform::NSDictionary::dictionaryWithEntries({
      {box("when"), vq::platform::NSDate::dateWithTimeIntervalSince1970(978350400)},
      {box("bytes"), vq::platform::NSData::dataWithBytes(notText, sizeof notText)},
      {box("tags"), box(std::set<std::string>{"a"})},
      {box("list"), box(std::vector<std::optional<int>>{1, std::nullopt})},
  });
  const auto pretty = vq::JSON(vq::JSONObjectOrNull(tree)).prettyPrinted();
  // Only the label goes through show(); the printed tree follows from the left margin.
  show("JSON(JSONObjectOrNull(tree)).prettyPrinted()", "");
  std::printf("%s\n", pretty ? pretty->c_str() : "absent");
}

}  // namespace

// Order matters because some sections leave state behind: after datesAndDurations the locale stays
// en_US and the zone GMT+08:00, and after diagnostics the debugger's scope stays "tour". Moving a
// section across either changes what it runs with.
int main() {
  frame();
  sqlLiterals();
  textUtilities();
  keyValue();
  json();
  datesAndDurations();
  diagnostics();
  appearance();
  geometryAndCollections();
  return 0;
}
