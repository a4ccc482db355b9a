// A short tour of the library: one line per operation, grouped by family.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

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

void json() {
  std::puts("JSON");
  const std::string text = R"({"name":"Ada","langs":["C++","Swift"],"born":1815,"active":true,"note":null})";
  const auto json = vq::JSON::fromData(platform::NSData::dataWithBytes(text.data(), text.size()));
  if (!json) return;
  auto presence = [](const auto& optional) { return std::string(optional ? "present" : "absent"); };
  show("json[\"name\"]->string()", *(*json)["name"]->string());
  show("json[\"langs\"]->array()->size()", vq::describe((*json)["langs"]->array()->size()));
  show("(*json[\"langs\"])[1]->string()", *(*(*json)["langs"])[1]->string());
  show("json[\"born\"]->number()", (*json)["born"]->number()->description());
  show("json[\"born\"]->string()", presence((*json)["born"]->string()));
  show("json[\"active\"]->boolean()", vq::describe(*(*json)["active"]->boolean()));
  show("json[\"note\"] (null)", presence((*json)["note"]));
  show("json[\"missing\"]", presence((*json)["missing"]));
  show("JSON::fromData(\"[1,]\")", presence(vq::JSON::fromData(platform::NSData::dataWithBytes("[1,]", 4))));

  const unsigned char notText[] = {0xFF, 0xFE};
  const auto tree = platform::NSDictionary::dictionaryWithEntries({
      {box("when"), platform::NSDate::dateWithTimeIntervalSince1970(978350400)},
      {box("bytes"), platform::NSData::dataWithBytes(notText, sizeof notText)},
      {box("tags"), box(std::set<std::string>{"a"})},
      {box("list"), box(std::vector<std::optional<int>>{1, std::nullopt})},
  });
  const auto pretty = vq::JSON(vq::JSONObjectOrNull(tree)).prettyPrinted();
  show("JSON(JSONObjectOrNull(tree)).prettyPrinted()", "");
  std::printf("%s\n", pretty ? pretty->c_str() : "absent");
}

}  // namespace

int main() {
  frame();
  sqlLiterals();
  json();
  return 0;
}
