#pragma once

// Compiled ICU formatters, kept per thread so that a date formatter made per call does not pay for
// compiling its pattern each time.

#include <unicode/smpdtfmt.h>

#include <memory>
#include <string_view>

#include "foundation/dates/date_formatter_pattern.hpp"
#include "foundation/dates/date_formatter_settings.hpp"

namespace Vestiquarion_macOS::platform::internal {

// How a formatter writes numbers and dates: as the current locale does, or in the machine form
// (Gregorian calendar, ASCII digits) whatever the locale's calendar and numbering are.
enum class DateStyle : bool { locale, machine };

struct CompiledDateFormat {
  std::unique_ptr<icu::SimpleDateFormat> format;
  PatternShape shape;
  // A calendar of the format's kind that writing sets to the date: ICU's own way, a copy of the
  // format's calendar per call, writes nothing when the copy fails and crashes when the copy's
  // zone does.
  std::unique_ptr<icu::Calendar> calendar;
};

// An ICU formatter for the pattern under the settings, set up as a fresh platform formatter is
// (strict parsing, the style's calendar and digits), or null when the pattern is too long for ICU.
// Throws std::bad_alloc when ICU runs out of memory, so that no cache keeps a half-made formatter.
[[nodiscard]] std::unique_ptr<icu::SimpleDateFormat> compileDateFormat(const DateFormatterSettings& settings,
                                                                       std::string_view pattern, DateStyle style);

// The calling thread's compiled formatter for the pattern under the settings and style, or null
// when the pattern is invalid (it does not compile, or leaves a quote open). It belongs to the
// thread and stays valid until the thread's next call; where the thread keeps no formatters (memory
// is short, or the thread is ending) it is made into `uncached`, which the caller holds. Throws
// std::bad_alloc as compileDateFormat does.
[[nodiscard]] const CompiledDateFormat* compiledDateFormat(const DateFormatterSettings& settings,
                                                           std::string_view pattern, DateStyle style,
                                                           CompiledDateFormat& uncached);

// Drops the calling thread's compiled formatter (if `compiled` is one of its own), so that the next
// call compiles the pattern afresh: ICU may leave a formatter broken when memory ran out inside it.
void forgetCompiledDateFormat(const CompiledDateFormat* compiled) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
