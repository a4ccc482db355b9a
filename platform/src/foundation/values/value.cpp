/*
 * Boxes an NSRange as an object and writes ranges as text in the form {location, length}. The
 * stream operator and the object's description both build on NSStringFromRange.
 */
#include "Vestiquarion_macOS/platform/foundation/value.hpp"

#include <charconv>
#include <functional>
#include <ostream>

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

constexpr runtime::ClassDescription kNSValue{
    .name = "NSValue",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSValue>(); },
};
PLATFORM_PUBLISH_CLASS(kNSValue);

void appendNumber(std::string& out, std::int64_t value) {
  // A 64-bit integer takes at most 20 characters with its sign, so to_chars cannot run out of
  // room.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string NSStringFromRange(NSRange range) {
  std::string text = "{";
  appendNumber(text, range.location);
  text += ", ";
  appendNumber(text, range.length);
  text += '}';
  return text;
}

std::ostream& operator<<(std::ostream& out, NSRange range) { return out << NSStringFromRange(range); }

NSValue::~NSValue() = default;

Ref<NSValue> NSValue::valueWithRange(NSRange range) { return make<NSValue>(range); }

std::string NSValue::description() const { return "NSRange: " + NSStringFromRange(range_); }

bool NSValue::isEqual(const NSObject* other) const noexcept {
  const auto* value = dynamic_cast<const NSValue*>(other);
  return value != nullptr && value->range_ == range_;
}

std::size_t NSValue::hash() const noexcept {
  // The shift makes the order of the fields count. With a plain exclusive or, {2, 5} and {5, 2}
  // would collide, and a range with equal fields would hash to 0.
  return std::hash<std::int64_t>{}(range_.location) ^ (std::hash<std::int64_t>{}(range_.length) << 1);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSValue)

}  // namespace Vestiquarion_macOS::platform
