#include "foundation/dates/date_formatter_writing.hpp"

#include <unicode/calendar.h>
#include <unicode/fpositer.h>
#include <unicode/smpdtfmt.h>

#include <new>

#include "foundation/dates/date_formatter_reading.hpp"

namespace Vestiquarion_macOS::platform::internal {

namespace {

std::size_t fieldCount(icu::FieldPositionIterator& fields) {
  std::size_t count = 0;
  for (icu::FieldPosition field; fields.next(field);) ++count;
  return count;
}

}  // namespace

std::optional<std::string> writtenDate(const DateFormatterSettings& settings, const CompiledDateFormat& compiled,
                                       DateStyle style, double milliseconds) {
  if (style == DateStyle::machine && !isInMachineRange(milliseconds, *settings.timeZone)) return std::nullopt;
  icu::UnicodeString text;
  UErrorCode status = U_ZERO_ERROR;
  compiled.calendar->setTime(milliseconds, status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::FieldPositionIterator fields;
  compiled.format->format(*compiled.calendar, text, style == DateStyle::machine ? &fields : nullptr, status);
  // A text that had no memory to grow is bogus.
  if (status == U_MEMORY_ALLOCATION_ERROR || text.isBogus()) throw std::bad_alloc();
  if (U_FAILURE(status)) return std::nullopt;
  // ICU leaves out a number it had no memory to write, and says nothing. In the machine style every
  // field writes something, so a field missing from the positions is one left out.
  if (style == DateStyle::machine && fieldCount(fields) != compiled.shape.fields) throw std::bad_alloc();
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace Vestiquarion_macOS::platform::internal
