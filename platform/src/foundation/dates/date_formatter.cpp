/*
 * Formats and parses dates by two routes: direct calendar arithmetic for patterns with a numeric
 * form, and ICU for the rest. Setting the pattern prepares the numeric form that
 * takesCalendarArithmetic later tests. The numeric route answers, refuses or hands over to ICU,
 * where a compiled format is obtained for the settings, pattern and style. When memory runs out
 * during ICU work, the compiled format in use is forgotten and the caller gets null.
 */
#include "Vestiquarion_macOS/platform/foundation/date_formatter.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"
#include "foundation/objects/class_object.hpp"
#include "foundation/dates/date_formatter_cache.hpp"
#include "foundation/dates/date_formatter_numeric.hpp"
#include "foundation/dates/date_formatter_reading.hpp"
#include "foundation/dates/date_formatter_writing.hpp"
#include "foundation/dates/date_formatter_settings.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

Ref<NSString> dateFormatImplementation(Ref<NSDateFormatter> self, SEL) {
  return NSString::stringWithUTF8String(self->dateFormat());
}
void setDateFormatImplementation(Ref<NSDateFormatter> self, SEL, Ref<NSString> pattern) {
  // A null pattern from the runtime is stored as an empty one.
  self->setDateFormat(pattern ? pattern->view() : std::string_view());
}
Ref<NSString> stringFromDateImplementation(Ref<NSDateFormatter> self, SEL, Ref<NSDate> date) {
  return self->stringFromDate(date);
}
Ref<NSDate> dateFromStringImplementation(Ref<NSDateFormatter> self, SEL, Ref<NSString> text) {
  return text ? self->dateFromString(text->view()) : nullptr;
}

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&dateFormatImplementation>("dateFormat"),
    runtime::method<&setDateFormatImplementation>("setDateFormat:"),
    runtime::method<&stringFromDateImplementation>("stringFromDate:"),
    runtime::method<&dateFromStringImplementation>("dateFromString:"),
};
// Kept at namespace scope because kProperties stores a pointer into its characters.
constexpr auto kDateFormatAttributes = runtime::propertyAttributes<Ref<NSString>>("C,N");
constexpr runtime::PropertyDescription kProperties[] = {{"dateFormat", kDateFormatAttributes.c_str()}};
constexpr runtime::ClassDescription kNSDateFormatter{
    .name = "NSDateFormatter",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSDateFormatter>(); },
    .instanceMethods = kInstanceMethods,
    .properties = kProperties,
};
PLATFORM_PUBLISH_CLASS(kNSDateFormatter);

// The milliseconds that ICU writes (it drops what is below one). A date read from text holds the
// double nearest to its whole millisecond, which times 1000 may fall just below it: that
// millisecond is taken whole, so that the date writes the text it was read from.
double millisecondsOf(double seconds) {
  // For 1.001 the plain product falls just below 1001, but 1001 / 1000.0 gives back the same
  // double, so 1001 is used. For 1.0004 the rounded 1000 does not, and the product keeps its
  // fraction. Infinities and NaN pass through for the caller to test.
  const double whole = std::round(seconds * 1000.0);
  return whole / 1000.0 == seconds ? whole : seconds * 1000.0;
}

// The results of calendar arithmetic, or nil when memory runs out.
Ref<NSDate> dateOrNil(double seconds) noexcept {
  // Only an allocation failure is absorbed; any other exception would end the program, since the
  // function is noexcept.
  try {
    return NSDate::dateWithTimeIntervalSince1970(seconds);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ICU measures strings with signed 32-bit lengths; longer text is refused before either route sees
// it.
constexpr std::size_t kLargestIcuString = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

}  // namespace

// The settings are taken here and kept, so both routes of one formatter work under the same ones.
NSDateFormatter::NSDateFormatter() : settings_(internal::currentDateFormatterSettings()) {}
NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(std::string_view pattern) {
  pattern_ = utf8::repaired(pattern);
  // Built from the repaired text and refreshed with each change, so that both routes work from the
  // same pattern.
  numericPattern_ = internal::sharedNumericDatePattern(pattern_);
}

bool NSDateFormatter::takesCalendarArithmetic() const noexcept {
  // The machine style accepts any pattern with a numeric form; the locale style also needs
  // settings that write Gregorian dates in ASCII digits.
  return numericPattern_ && (usesMachineFormat_ || settings_->writesGregorianAsciiDigits);
}

void NSDateFormatter::setUsesMachineFormat(bool machineFormat) noexcept { usesMachineFormat_ = machineFormat; }

internal::DateStyle NSDateFormatter::style() const noexcept {
  return usesMachineFormat_ ? internal::DateStyle::machine : internal::DateStyle::locale;
}

Ref<NSString> NSDateFormatter::stringFromDate(const Ref<NSDate>& date) const {
  try {
    // textFromDate lets bad_alloc escape after its own cleanup; here it becomes null.
    return textFromDate(date);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Ref<NSString> NSDateFormatter::textFromDate(const Ref<NSDate>& date) const {
  if (!date) return nullptr;
  const double milliseconds = millisecondsOf(date->timeIntervalSince1970());
  // ICU would take a non-finite instant for a valid one and compute fields from it.
  if (!std::isfinite(milliseconds)) return nullptr;
  if (takesCalendarArithmetic()) {
    std::array<char, internal::kMostNumericTextBytes> text;
    std::size_t length = 0;
    // Only useIcu continues below. An absent outcome is final, so ICU is not asked for a second
    // opinion.
    switch (internal::writeNumericDate(*numericPattern_, *settings_, style(), milliseconds, text, length)) {
      case internal::NumericOutcome::done:
        return NSString::withRoom(std::string_view(text.data(), length));
      case internal::NumericOutcome::absent:
        return nullptr;
      case internal::NumericOutcome::useIcu:
        break;
    }
  }
  // Declared outside the try below, so that it is still alive when the handler passes compiled on.
  internal::CompiledDateFormat uncached;
  const internal::CompiledDateFormat* compiled = internal::compiledDateFormat(*settings_, pattern_, style(), uncached);
  if (compiled == nullptr) return nullptr;
  std::optional<std::string> text;
  try {
    text = internal::writtenDate(*settings_, *compiled, style(), milliseconds);
  } catch (const std::bad_alloc&) {
    internal::forgetCompiledDateFormat(compiled);
    throw;
  }
  return text ? NSString::stringWithUTF8String(*text) : nullptr;
}

Ref<NSDate> NSDateFormatter::dateFromString(std::string_view text) const {
  if (text.empty() || text.size() > kLargestIcuString) return nullptr;
  if (takesCalendarArithmetic()) {
    // Ill-formed bytes are refused before the numeric reader runs, so they cannot reach ICU
    // through its useIcu outcome in the machine style.
    if (usesMachineFormat_ && !utf8::isWellFormed(text)) return nullptr;
    double milliseconds = 0;
    switch (internal::readNumericDate(*numericPattern_, *settings_, style(), text, milliseconds)) {
      case internal::NumericOutcome::done:
        // Uses the helper that absorbs bad_alloc because this return lies outside the try block
        // below.
        return dateOrNil(milliseconds / 1000.0);
      case internal::NumericOutcome::absent:
        return nullptr;
      case internal::NumericOutcome::useIcu:
        break;
    }
  }
  try {
    internal::CompiledDateFormat uncached;
    const internal::CompiledDateFormat* compiled =
        internal::compiledDateFormat(*settings_, pattern_, style(), uncached);
    if (compiled == nullptr) return nullptr;
    // The machine style reads numeric patterns as ICU does (what calendar arithmetic leaves to ICU has
    // passed its refusals), others exactly.
    const auto reading =
        usesMachineFormat_ && !numericPattern_ ? internal::Reading::exactly : internal::Reading::asIcu;
    std::optional<double> milliseconds;
    try {
      milliseconds = internal::readDate(*settings_, *compiled, pattern_, style(), reading, text);
    } catch (const std::bad_alloc&) {
      // Done in an inner handler because compiled is out of scope in the outer one, which then
      // turns the rethrown exception into null.
      internal::forgetCompiledDateFormat(compiled);
      throw;
    }
    // The optional is tested, not the number: 0 milliseconds is a real result, the start of 1970.
    return milliseconds ? NSDate::dateWithTimeIntervalSince1970(*milliseconds / 1000.0) : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

PLATFORM_DEFINE_CLASS_OBJECT(NSDateFormatter)

}  // namespace Vestiquarion_macOS::platform
