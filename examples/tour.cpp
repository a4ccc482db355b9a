// A short tour of the library: one line per operation, grouped by family.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "platform/foundation.hpp"
#include "platform/runtime.hpp"

namespace vq = Vestiquarion_macOS;
using platform::box;

namespace {

void show(const char* what, const std::string& result) { std::printf("  %-44s %s\n", what, result.c_str()); }

void frame() {
  std::puts("Library frame");
  show("Vestiquarion_macOSVersionNumber", vq::describe(Vestiquarion_macOSVersionNumber));
  show("Vestiquarion_macOSVersionString",
       vq::quoted(reinterpret_cast<const char*>(Vestiquarion_macOSVersionString)));
  show("std::error_code(Err::Failed)", std::error_code(vq::Err::Failed).category().name() +
                                           (" " + vq::describe(std::error_code(vq::Err::Failed).value())));
  show("toNSError(Err::NA)", vq::toNSError(vq::Err::NA)->description());
}

void sqlLiterals() {
  std::puts("SQL literals");
  show("quoted(\"it's\")", vq::quoted("it's"));
  show("quoted(NSDate 2001-01-01)", vq::quoted(platform::NSDate::dateWithTimeIntervalSince1970(978307200)));
  const unsigned char bytes[] = {0x00, 0xFF, 0x10};
  show("quoted(NSData 00 ff 10)", vq::quoted(platform::NSData::dataWithBytes(bytes, sizeof bytes)));
  show("quoted(NSData empty)", vq::quoted(platform::NSData::data()));
  show("quoted(NSNumber 2.5)", vq::quoted(platform::NSNumber::numberWithDouble(2.5)));
  show("NIB(box(42))", vq::NIB(box(42)));
  show("NIB(std::optional<std::string>())", "\"" + vq::NIB(std::optional<std::string>()) + "\"");
  auto date = platform::NSDate::dateWithTimeIntervalSince1970(1.5);
  show("msgSend<id>(date, \"quoted\")", platform::msgSend<platform::id>(date, "quoted")->description());
}

void textUtilities() {
  std::puts("Percent-encoding, substrings, padding, C strings, class names");
  auto text = [](const std::optional<std::string>& result) { return result ? "\"" + *result + "\"" : "absent"; };
  show("urlEscaped(\"a b&c/100%\")", vq::urlEscaped("a b&c/100%"));
  show("encodedForOAuth(\"a b+\\u00E9~\")", vq::encodedForOAuth("a b+\u00E9~"));
  show("subscript(\"he\\u0301llo\", 1, 2)", text(vq::subscript("he\u0301llo", 1, 2)));
  show("subscript(flag FR, man ZWJ woman; 1, 1)",
       text(vq::subscript("\U0001F1EB\U0001F1F7\U0001F468\u200D\U0001F469", 1, 1)));
  show("substring(\"hello\", {1, 3})", text(vq::substring("hello", platform::NSMakeRange(1, 3))));
  show("substring(\"hello\", {6, 0})", text(vq::substring("hello", platform::NSMakeRange(6, 0))));
  show("to_s(NSMakeRange(1, 3))", vq::to_s(platform::NSMakeRange(1, 3)));
  show("paddingWith(7, 3)", vq::paddingWith(7, 3));
  show("paddingWith(-5, 4)", vq::paddingWith(-5, 4));
  show("paddingWith(5, -3)", "\"" + vq::paddingWith(5, -3) + "\"");
  const unsigned char bytes[] = {0x61, 0xFF, 0x62, 0x00};
  show("toString(unsigned char* 61 FF 62 00)", text(vq::toString(bytes)));
  const char16_t wide[] = u"ab";
  show("toString(char16_t*)", text(vq::toString(wide)));
  show("klassName(NSMutableDictionary)", vq::klassName(platform::NSMutableDictionary::classObject()));
  show("klassName<platform::NSString>()", vq::klassName<platform::NSString>());
  show("msgSend(NSNumber class, \"klassName\")",
       platform::msgSend<platform::id>(platform::NSNumber::classObject(), "klassName")->description());
}

}  // namespace

int main() {
  frame();
  sqlLiterals();
  textUtilities();
  return 0;
}
