#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/date.hpp"
#include "Vestiquarion_macOS/platform/foundation/locale.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform {

namespace internal {
struct DateFormatterSettings;
enum class DateStyle : bool;
}  // namespace internal

// Turns dates into text and back with a date pattern in the syntax of Unicode Technical Standard
// #35 ("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"), using ICU. A formatter takes the current locale (and that
// locale's calendar) and the current time zone at the moment it is made (see locale.hpp) and keeps
// them. Making one is cheap: compiled ICU formatters are kept per thread, so a formatter made per
// call costs little more than one kept for good. Not to be changed (setDateFormat,
// setUsesMachineFormat) while another thread uses it.
class VESTIQUARION_PLATFORM_EXPORT NSDateFormatter : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSDateFormatter";

  // A formatter with the empty pattern and the current locale and time zone.
  NSDateFormatter();

  // The pattern; ill-formed UTF-8 is repaired with U+FFFD. An invalid pattern (an unknown pattern
  // letter, a quote left open as in "yyyy'abc") is accepted here and makes every later conversion nil.
  void setDateFormat(std::string_view pattern);
  [[nodiscard]] const std::string& dateFormat() const noexcept { return pattern_; }

  // The machine format, for text that other programs read (off by default): the Gregorian calendar,
  // proleptic (no Julian dates before 15 October 1582, as ISO 8601 counts), and ASCII digits,
  // whatever calendar and numbering the current locale has; its other data (month and day names)
  // and the time zone still apply. Only dates from year 1 to year 9999 in the formatter's time zone
  // are written and read; others give nil both ways. Reading is exact: the text must be the very
  // text the pattern writes for the date it denotes (in the zone the text names, if it names one),
  // so " 2017-05-09", "17-05-09" and "2017-5-9" give nil for "yyyy-MM-dd".
  // Example (UTC): setCurrentLocale("th_TH");
  //   auto f = make<NSDateFormatter>();
  //   f->setDateFormat("yyyy-MM-dd");
  //   f->setUsesMachineFormat(true);
  //   assert(f->stringFromDate(NSDate::dateWithTimeIntervalSince1970(1494340215))->view() == "2017-05-09");
  void setUsesMachineFormat(bool machineFormat) noexcept;
  [[nodiscard]] bool usesMachineFormat() const noexcept { return usesMachineFormat_; }

  // The date as text under the pattern. Nil for a nil date, for an invalid pattern, and for a date
  // the calendar cannot hold (not finite, or beyond about 5.8 million years from 1970; in the
  // machine format, outside years 1 to 9999).
  // Example (UTC, en_US): auto f = make<NSDateFormatter>();
  //   f->setDateFormat("yyyy-MM-dd HH:mm");
  //   assert(f->stringFromDate(NSDate::dateWithTimeIntervalSince1970(0))->view() == "1970-01-01 00:00");
  [[nodiscard]] Ref<NSString> stringFromDate(const Ref<NSDate>& date) const;

  // The date that the text denotes under the pattern, or nil. Parsing is strict: the pattern must read
  // the whole text (nothing may follow) and every field must be valid, so "2023-02-30" and
  // "2017-05-09xyz" give nil for "yyyy-MM-dd"; as in ICU, blanks before a numeric field are skipped
  // (not in the machine format). A fraction of a second counts to the millisecond, truncated, however
  // many digits it has. A run of digits longer than the pattern can write (at least 64) gives nil
  // without being read. Fields the pattern leaves out take their values from 1970-01-01 00:00:00.000
  // in the formatter's time zone. Empty text gives nil.
  // Example (UTC): auto f = make<NSDateFormatter>();
  //   f->setDateFormat("yyyy-MM-dd");
  //   assert(f->dateFromString("1970-01-02")->timeIntervalSince1970() == 86400);
  [[nodiscard]] Ref<NSDate> dateFromString(std::string_view text) const;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSDateFormatter() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  [[nodiscard]] internal::DateStyle style() const noexcept;

  std::string pattern_;
  std::shared_ptr<const internal::DateFormatterSettings> settings_;
  bool usesMachineFormat_ = false;
};

}  // namespace Vestiquarion_macOS::platform
