// Date parsing: the shared formatters and the platform formatter with any pattern take any text
// without crashing; a date they give back is finite and formats again to well-formed text. The
// shared formatters read only what they write, the same in any locale, and a fraction of any length reads
// as its first three digits.
//
// The first byte chooses: even, a shared instance reading the rest; 1 modulo 4, a
// pattern of its own up to the first line break, then the text; 3 modulo 8, the same in the machine
// format; 7 modulo 8, the rest as the digits of a fraction of a second.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/time/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"
#include "Vestiquarion_macOS/platform/foundation/locale.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace vq = Vestiquarion_macOS;

namespace {

using vq::platform::NSDate;
using vq::platform::NSDateFormatter;
using vq::platform::Ref;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkDate(const Ref<NSDate>& date, const Ref<NSDateFormatter>& formatter) {
  if (!date) return;
  check(std::isfinite(date->timeIntervalSince1970()));
  auto text = formatter->stringFromDate(date);
  check(!text || vq::platform::utf8::isWellFormed(text->view()));
}

// Changing the locale drops the compiled formatters, so only when it changes.
void useLocale(const char* locale) {
  static const char* current = nullptr;
  if (current == locale) return;
  vq::platform::setCurrentLocale(locale);
  current = locale;
}

// Dates are rare among random texts, so only those are read again in the other locales (changing
// the locale costs a compilation of every pattern).
void readWithASharedInstance(std::uint8_t choice, std::string_view text) {
  using Vestiquarion_macOS::DateFormatter;
  const DateFormatter instances[] = {DateFormatter::f1(), DateFormatter::f2(), DateFormatter::f4(), DateFormatter::f5(),
                                     DateFormatter::f6()};
  const std::size_t which = choice / 2 % 5;
  const DateFormatter& chosen = instances[which];
  useLocale("en_US");
  auto date = chosen.dateFromString(text);
  if (!date) return;
  check(std::isfinite(date->timeIntervalSince1970()));
  // What it reads it writes, and reads back to the same instant; but for f2, which reads any
  // offset, the very text it read.
  const auto written = chosen.formatted(date);
  check(written.has_value());
  check(which == 1 || *written == text);
  auto again = chosen.dateFromString(*written);
  check(again && again->timeIntervalSince1970() == date->timeIntervalSince1970());
  // The same in locales of other calendars and digits.
  for (const char* locale : {"th_TH", "ar_EG", "ja_JP@calendar=japanese"}) {
    useLocale(locale);
    auto there = chosen.dateFromString(text);
    check(there && there->timeIntervalSince1970() == date->timeIntervalSince1970());
    check(chosen.formatted(date) == written);
  }
}

void readWithAPatternOfItsOwn(std::string_view input, bool machine) {
  useLocale("en_US");
  auto formatter = vq::platform::make<NSDateFormatter>();
  formatter->setUsesMachineFormat(machine);
  const std::size_t lineBreak = input.find('\n');
  formatter->setDateFormat(input.substr(0, lineBreak));
  const std::string_view text = lineBreak == std::string_view::npos ? input : input.substr(lineBreak + 1);
  auto date = formatter->dateFromString(text);
  checkDate(date, formatter);
  if (machine && date) {
    auto written = formatter->stringFromDate(date);
    check(written && written->view() == text);
  }
  (void)formatter->stringFromDate(NSDate::dateWithTimeIntervalSince1970(1494340215.25));
}

void readAFraction(std::string_view input) {
  useLocale("en_US");
  std::string digits;
  for (char c : input) digits += static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
  auto formatter = vq::platform::make<NSDateFormatter>();
  formatter->setDateFormat("ss.S");
  auto date = formatter->dateFromString("15." + digits);
  // The pattern writes no run longer than 64 digits, so it reads none; every shorter one is read.
  if (digits.empty() || digits.size() > 64) {
    check(!date);
    return;
  }
  check(date != nullptr);
  const int milliseconds = std::stoi((digits + "00").substr(0, 3));
  check(date->timeIntervalSince1970() == (15000 + milliseconds) / 1000.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool settled = [] {
    vq::platform::setCurrentTimeZone("UTC");
    return true;
  }();
  (void)settled;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    readWithASharedInstance(data[0], input);
  } else if (data[0] % 4 == 1) {
    readWithAPatternOfItsOwn(input, false);
  } else if (data[0] % 8 == 3) {
    readWithAPatternOfItsOwn(input, true);
  } else {
    readAFraction(input);
  }
  return 0;
}
