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
struct NumericDatePattern;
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
  // and the time zone still apply. Only dates from year 1 to year 144683 in the formatter's time zone
  // are written. A pattern of numeric fields only ("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ") reads what ICU's
  // strict parse reads, but a year of fewer than four digits, a fraction of ten or more digits and a
  // number that is not digits alone ("2E3"); a wall time that a clock change skips reads with the
  // offset from before it. Other patterns read only the very text they write for the date it denotes
  // (in the zone the text names, if it names one).
  // Example (UTC): setCurrentLocale("th_TH");
  //   auto f = make<NSDateFormatter>();
  //   f->setDateFormat("yyyy-MM-dd");
  //   f->setUsesMachineFormat(true);
  //   assert(f->stringFromDate(NSDate::dateWithTimeIntervalSince1970(1494340215))->view() == "2017-05-09");
  void setUsesMachineFormat(bool machineFormat) noexcept;
  [[nodiscard]] bool usesMachineFormat() const noexcept { return usesMachineFormat_; }

  // The date as text under the pattern. Nil for a nil date, for an invalid pattern, and for a date
  // the calendar cannot hold (not finite, or beyond about 5.8 million years from 1970; in the
  // machine format, outside years 1 to 144683). Numeric patterns under a Gregorian calendar with
  // ASCII digits are written by calendar arithmetic, to ICU's very text. Nil too when memory runs out.
  // Example (UTC, en_US): auto f = make<NSDateFormatter>();
  //   f->setDateFormat("yyyy-MM-dd HH:mm");
  //   assert(f->stringFromDate(NSDate::dateWithTimeIntervalSince1970(0))->view() == "1970-01-01 00:00");
  [[nodiscard]] Ref<NSString> stringFromDate(const Ref<NSDate>& date) const;

  // The same, but throws std::bad_alloc when memory runs out, for callers that must tell that apart
  // from a date that has no text.
  [[nodiscard]] Ref<NSString> textFromDate(const Ref<NSDate>& date) const;

  // The date that the text denotes under the pattern, or nil. Parsing is strict: the pattern must read
  // the whole text (nothing may follow) and every field must be valid, so "2023-02-30" and
  // "2017-05-09xyz" give nil for "yyyy-MM-dd"; as in ICU, blanks before a numeric field are skipped.
  // A fraction of a second counts to the millisecond, truncated, however many digits it has (but in
  // the machine format, see there). A run of digits longer than the pattern can write (at least 64)
  // gives nil without being read, but leading zeros in a numeric pattern. Fields the pattern leaves
  // out take their values from 1970-01-01 00:00:00.000 in the formatter's time zone. Empty text gives
  // nil, and so does a lack of memory.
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
  // Whether the pattern and the calendar and digits allow calendar arithmetic.
  [[nodiscard]] bool takesCalendarArithmetic() const noexcept;

  std::string pattern_;
  // The pattern compiled for calendar arithmetic, when it has numeric fields only.
  std::shared_ptr<const internal::NumericDatePattern> numericPattern_;
  std::shared_ptr<const internal::DateFormatterSettings> settings_;
  bool usesMachineFormat_ = false;
};

}  // namespace Vestiquarion_macOS::platform
