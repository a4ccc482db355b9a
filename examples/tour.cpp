// A short tour of the library: one line per operation, grouped by family.
#include <Vestiquarion_macOS/Vestiquarion_macOS.hpp>

#include <cmath>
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

void datesAndDurations() {
  std::puts("Dates and durations");
  // Fixed, so that the tour prints the same everywhere; by default both come from the environment.
  platform::setCurrentLocale("en_US");
  platform::setCurrentTimeZone("UTC");
  show("currentLocaleIdentifier()", platform::currentLocaleIdentifier());
  show("currentTimeZoneIdentifier()", platform::currentTimeZoneIdentifier());
  auto date = platform::NSDate::dateWithTimeIntervalSince1970(1494340215.25);
  show("f1().formatted(2017-05-09 14:30:15.250 UTC)", vq::DateFormatter::f1().formatted(date).value_or("absent"));
  show("f2().formatted(same)", vq::DateFormatter::f2().formatted(date).value_or("absent"));
  show("f4().formatted(same)", vq::DateFormatter::f4().formatted(date).value_or("absent"));
  show("f5().formatted(same)", vq::DateFormatter::f5().formatted(date).value_or("absent"));
  show("f6().formatted(same)", vq::DateFormatter::f6().formatted(date).value_or("absent"));
  show("f1().formatted(nil)", vq::DateFormatter::f1().formatted(nullptr).value_or("absent"));
  auto newYearsEve = platform::NSDate::dateWithTimeIntervalSince1970(1546257600);
  show("f1().formatted(2018-12-31 12:00 UTC)", vq::DateFormatter::f1().formatted(newYearsEve).value_or("absent"));
  show("f1().dateFromString(\"2018-12-31\")", vq::DateFormatter::f1().dateFromString("2018-12-31")->description());
  show("f1().dateFromString(\"2023-02-30\")", vq::DateFormatter::f1().dateFromString("2023-02-30") ? "a date" : "nil");
  platform::setCurrentTimeZone("GMT+08:00");
  show("currentTimeZoneIdentifier()", platform::currentTimeZoneIdentifier());
  show("f2().formatted(2017-05-09 14:30:15.250 UTC)", vq::DateFormatter::f2().formatted(date).value_or("absent"));
  show("secondsToString(90.4)", vq::secondsToString(90.4));
  show("FormatTime1(86400)", vq::FormatTime1(86400));
  show("Time::formatted1(-61)", vq::Time::formatted1(-61));
  show("FormatTime1(NAN)", vq::FormatTime1(NAN));
}

}  // namespace

int main() {
  frame();
  sqlLiterals();
  datesAndDurations();
  return 0;
}
