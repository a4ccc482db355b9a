/*
 * Stores an instant as a double of seconds since 1970 and prints it as a UTC calendar date. The
 * description splits whole seconds into a day count and a second of the day, turns the day into a
 * civil date and pads each field. Equality and hashing work on the raw double, so fractions that
 * the description drops still tell dates apart.
 */
#include "Vestiquarion_macOS/platform/foundation/date.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>

#include "Vestiquarion_macOS/platform/runtime/records.hpp"
#include "foundation/dates/civil_date.hpp"
#include "foundation/objects/class_object.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

double timeIntervalSince1970Implementation(Ref<NSDate> self, SEL) { return self->timeIntervalSince1970(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&timeIntervalSince1970Implementation>("timeIntervalSince1970"),
};
constexpr runtime::ClassDescription kNSDate{
    .name = "NSDate",
    .superclass = "NSObject",
    .allocate = []() -> id { return NSDate::date(); },
    .instanceMethods = kInstanceMethods,
};
PLATFORM_PUBLISH_CLASS(kNSDate);

// The width counts digits without the sign, so -5 at width 4 gives -0005. The value must not be
// the smallest 64-bit integer, whose negation overflows.
void appendPadded(std::string& out, std::int64_t value, int width) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value).ptr;
  if (value < 0) out += '-';
  for (auto length = end - digits; length < width; ++length) out += '0';
  out.append(digits, end);
}

}  // namespace

NSDate::~NSDate() = default;

Ref<NSDate> NSDate::dateWithTimeIntervalSince1970(double seconds) { return make<NSDate>(seconds); }

Ref<NSDate> NSDate::date() {
  using Seconds = std::chrono::duration<double>;
  return make<NSDate>(Seconds(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::string NSDate::description() const {
  // Civil dates are exact within ±2^52 seconds; beyond that the interval is printed as it is.
  if (!std::isfinite(secondsSince1970_) || std::fabs(secondsSince1970_) > 0x1p52) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, secondsSince1970_).ptr);
  }
  // Floors rather than truncates, so -0.5 becomes -1 and prints as 1969-12-31 23:59:59.
  const auto seconds = static_cast<std::int64_t>(std::floor(secondsSince1970_));
  // Rounds down for negative values too, which keeps the second of the day within 0 to 86399: -1
  // gives day -1 and second 86399, -86400 gives day -1 and second 0.
  const std::int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const std::int64_t secondOfDay = seconds - day * 86400;
  const internal::CivilDate date = internal::civilFromDays(day);
  std::string text;
  appendPadded(text, date.year, 4);
  text += '-';
  appendPadded(text, date.month, 2);
  text += '-';
  appendPadded(text, date.day, 2);
  text += ' ';
  appendPadded(text, secondOfDay / 3600, 2);
  text += ':';
  appendPadded(text, secondOfDay / 60 % 60, 2);
  text += ':';
  appendPadded(text, secondOfDay % 60, 2);
  text += " +0000";
  return text;
}

bool NSDate::isEqual(const NSObject* other) const noexcept {
  // Null or an object of another type fails the cast and compares unequal. A NaN interval is
  // unequal even to itself.
  const auto* date = dynamic_cast<const NSDate*>(other);
  return date != nullptr && date->secondsSince1970_ == secondsSince1970_;
}

// Equal doubles hash alike, zero and negative zero included, as isEqual requires.
std::size_t NSDate::hash() const noexcept { return std::hash<double>{}(secondsSince1970_); }

PLATFORM_DEFINE_CLASS_OBJECT(NSDate)

}  // namespace Vestiquarion_macOS::platform
