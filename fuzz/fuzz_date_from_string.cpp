// Date parsing: the shared formatters and the platform formatter with any pattern take any text
// without crashing; a date they give back is finite and formats again to well-formed text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Vestiquarion_macOS/time/date_formatter.hpp"
#include "platform/foundation/date_formatter.hpp"
#include "platform/foundation/utf8.hpp"

namespace {

void checkDate(const platform::Ref<platform::NSDate>& date, const platform::Ref<platform::NSDateFormatter>& formatter) {
  if (!date) return;
  if (!std::isfinite(date->timeIntervalSince1970())) std::abort();
  auto text = formatter->stringFromDate(date);
  if (text && !platform::utf8::isWellFormed(text->view())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool settled = [] {
    platform::setCurrentLocale("en_US");
    platform::setCurrentTimeZone("UTC");
    return true;
  }();
  (void)settled;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto formatter = platform::make<platform::NSDateFormatter>();

  if (data[0] % 2 == 0) {
    // A shared instance chosen by the first byte reads the rest.
    using Vestiquarion_macOS::DateFormatter;
    const DateFormatter instances[] = {DateFormatter::f1(), DateFormatter::f2(), DateFormatter::f4(),
                                       DateFormatter::f5(), DateFormatter::f6()};
    const DateFormatter& chosen = instances[data[0] / 2 % 5];
    auto date = chosen.dateFromString(input);
    formatter->setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
    checkDate(date, formatter);
    if (date && !chosen.formatted(date)) std::abort();
    return 0;
  }
  // A pattern of its own: up to the first line break, then the text to read.
  const std::size_t lineBreak = input.find('\n');
  formatter->setDateFormat(input.substr(0, lineBreak));
  const std::string_view text = lineBreak == std::string_view::npos ? input : input.substr(lineBreak + 1);
  checkDate(formatter->dateFromString(text), formatter);
  (void)formatter->stringFromDate(platform::NSDate::dateWithTimeIntervalSince1970(1494340215.25));
  return 0;
}
