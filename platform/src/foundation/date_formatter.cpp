/*
 * Formats and parses dates through ICU with a pattern held by each formatter. The free functions
 * adapt runtime messages to the C++ methods and deal with null strings before a view is taken.
 * Both directions ask the per-thread cache for a compiled format, using the formatter's settings
 * and repaired pattern, then convert between ICU's milliseconds and the date's seconds. A pattern
 * that does not compile gives null either way.
 */
#include "platform/foundation/date_formatter.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/class_object.hpp"
#include "foundation/date_formatter_cache.hpp"
#include "foundation/date_formatter_settings.hpp"
#include "platform/foundation/utf8.hpp"
#include "platform/runtime/records.hpp"

namespace platform {

namespace {

Ref<NSString> dateFormatImplementation(Ref<NSDateFormatter> self, SEL) {
  return NSString::stringWithUTF8String(self->dateFormat());
}
void setDateFormatImplementation(Ref<NSDateFormatter> self, SEL, Ref<NSString> pattern) {
  // A null pattern is stored as an empty one.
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
constexpr auto kDateFormatAttributes = runtime::propertyAttributes<Ref<NSString>>("C,N");
// Holds a pointer into kDateFormatAttributes, which therefore needs static storage.
constexpr runtime::PropertyDescription kProperties[] = {{"dateFormat", kDateFormatAttributes.c_str()}};
constexpr runtime::ClassDescription kNSDateFormatter{
    .name = "NSDateFormatter",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSDateFormatter>(); },
    .instanceMethods = kInstanceMethods,
    .properties = kProperties,
};
PLATFORM_PUBLISH_CLASS(kNSDateFormatter);

// StringPiece is given a signed 32-bit length, so dateFromString must check this bound before its
// cast.
constexpr std::size_t kLargestIcuString = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

}  // namespace

// The settings are taken once, so a later change of the current settings does not reach an
// existing formatter.
NSDateFormatter::NSDateFormatter() : settings_(internal::currentDateFormatterSettings()) {}
NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(std::string_view pattern) { pattern_ = utf8::repaired(pattern); }

Ref<NSString> NSDateFormatter::stringFromDate(const Ref<NSDate>& date) const {
  if (!date) return nullptr;
  // ICU would take a non-finite instant for a valid one and compute fields from it.
  const double milliseconds = date->timeIntervalSince1970() * 1000.0;
  // This also catches a finite interval whose product with 1000 overflows to infinity.
  if (!std::isfinite(milliseconds)) return nullptr;
  // Borrowed from the thread's cache: the pointer is good only until the next lookup on this
  // thread, so it must not be stored.
  icu::SimpleDateFormat* format = internal::compiledDateFormat(*settings_, pattern_);
  if (format == nullptr) return nullptr;
  icu::UnicodeString text;
  UErrorCode status = U_ZERO_ERROR;
  format->format(milliseconds, text, nullptr, status);
  if (U_FAILURE(status)) return nullptr;
  std::string utf8;
  text.toUTF8String(utf8);
  return make<NSString>(utf8);
}

Ref<NSDate> NSDateFormatter::dateFromString(std::string_view text) const {
  if (text.empty() || text.size() > kLargestIcuString) return nullptr;
  icu::SimpleDateFormat* format = internal::compiledDateFormat(*settings_, pattern_);
  if (format == nullptr) return nullptr;
  const auto unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  icu::ParsePosition position(0);
  const UDate milliseconds = format->parse(unicode, position);
  // ICU can succeed on a prefix, so the index must also reach the end: with yyyy, "2024x" stops at
  // 4 of 5 and is refused. Both counts are in UTF-16 units.
  if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return nullptr;
  return NSDate::dateWithTimeIntervalSince1970(milliseconds / 1000.0);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSDateFormatter)

}  // namespace platform
