/*
 * Boxes a number as one of four kinds, and converts, prints, compares and hashes it according to
 * that kind. kind_ decides which field is read: unsigned_, floating_, or signed_ for signed
 * integers and booleans alike. Conversions to a narrower integer range clamp to its ends instead
 * of wrapping. isEqual compares by exact value across kinds, and hash has to agree with it, so a
 * change to one must be matched in the other.
 */
#include "Vestiquarion_macOS/platform/foundation/number.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "foundation/objects/class_object.hpp"
#include "foundation/text/shortest_double.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

double doubleValueImplementation(Ref<NSNumber> self, SEL) { return self->doubleValue(); }
long long longLongValueImplementation(Ref<NSNumber> self, SEL) { return self->longLongValue(); }
bool boolValueImplementation(Ref<NSNumber> self, SEL) { return self->boolValue(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&doubleValueImplementation>("doubleValue"),
    runtime::method<&longLongValueImplementation>("longLongValue"),
    runtime::method<&boolValueImplementation>("boolValue"),
};
constexpr runtime::ClassDescription kNSNumber{
    .name = "NSNumber",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSNumber>(0LL); },
    .instanceMethods = kInstanceMethods,
};
PLATFORM_PUBLISH_CLASS(kNSNumber);

// Casting a double that the integer type cannot hold is undefined, so NaN and both ends are dealt
// with before the cast. The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
template <class Integer>
Integer saturated(double value) noexcept {
  if (std::isnan(value)) return 0;
  // For an unsigned type the minimum is 0, so negative values end here.
  if (value <= static_cast<double>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  // 2^63 and 2^64 are exact as doubles; the largest integers are not, so compare against them.
  if (value >= std::ldexp(1.0, std::numeric_limits<Integer>::digits)) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(value);
}

// Exact comparison of an integer with a double.
bool equalsDouble(long long integer, double value) noexcept {
  // The range test must come before the cast, which is undefined outside it; NaN fails it too.
  // Converting the double rather than the integer keeps the comparison exact: 2^53 + 1 would round
  // to 2^53 as a double and seem equal to it.
  return value >= -0x1p63 && value < 0x1p63 && value == std::trunc(value) && static_cast<long long>(value) == integer;
}
bool equalsDouble(unsigned long long integer, double value) noexcept {
  // The upper bound is exclusive because 2^64 is one more than the largest unsigned value. -0.0
  // passes the first test and equals 0.
  return value >= 0 && value < 0x1p64 && value == std::trunc(value) &&
         static_cast<unsigned long long>(value) == integer;
}

}  // namespace

NSNumber::~NSNumber() = default;

Ref<NSNumber> NSNumber::numberWithLongLong(long long value) { return make<NSNumber>(value); }
Ref<NSNumber> NSNumber::numberWithUnsignedLongLong(unsigned long long value) { return make<NSNumber>(value); }
Ref<NSNumber> NSNumber::numberWithInt(int value) { return make<NSNumber>(static_cast<long long>(value)); }
Ref<NSNumber> NSNumber::numberWithDouble(double value) { return make<NSNumber>(value); }
Ref<NSNumber> NSNumber::numberWithBool(bool value) { return make<NSNumber>(value); }

const char* NSNumber::objCType() const noexcept {
  switch (kind_) {
    case Kind::signedInteger: return "q";
    case Kind::unsignedInteger: return "Q";
    case Kind::floating: return "d";
    case Kind::boolean: return "c";
  }
  return "q";
}

long long NSNumber::longLongValueOfOtherKind() const noexcept {
  switch (kind_) {
    case Kind::unsignedInteger:
      // Values above 2^63 - 1 stop there; a plain cast would turn them negative.
      return unsigned_ > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                 ? std::numeric_limits<long long>::max()
                 : static_cast<long long>(unsigned_);
    case Kind::floating: return saturated<long long>(floating_);
    default: return signed_;
  }
}

unsigned long long NSNumber::unsignedLongLongValue() const noexcept {
  switch (kind_) {
    case Kind::unsignedInteger: return unsigned_;
    case Kind::floating: return saturated<unsigned long long>(floating_);
    // Negative values become 0, where a cast would turn -1 into 2^64 - 1.
    default: return signed_ < 0 ? 0 : static_cast<unsigned long long>(signed_);
  }
}

int NSNumber::intValue() const noexcept {
  // Clamped again from 64 bits to the range of int, so 3000000000 gives 2147483647.
  long long value = longLongValue();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

double NSNumber::doubleValueOfOtherKind() const noexcept {
  switch (kind_) {
    case Kind::unsignedInteger: return static_cast<double>(unsigned_);
    case Kind::floating: return floating_;
    default: return static_cast<double>(signed_);
  }
}

bool NSNumber::boolValue() const noexcept {
  switch (kind_) {
    case Kind::unsignedInteger: return unsigned_ != 0;
    // NaN is unequal to 0 and so counts as true, while -0.0 counts as false.
    case Kind::floating: return floating_ != 0;
    default: return signed_ != 0;
  }
}

std::string shortestText(double value) {
  // NaN and the infinities get their texts here, so writeShortestDouble is called with finite
  // values only. The sign of a NaN is not shown.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[internal::kShortestDoubleRoom];
  return std::string(buffer, internal::writeShortestDouble(buffer, value));
}

std::string NSNumber::description() const {
  // The longest 64-bit texts, -9223372036854775808 and 18446744073709551615, have 20 characters,
  // so to_chars has room enough and its error code is not looked at.
  char buffer[24];
  switch (kind_) {
    case Kind::floating: return shortestText(floating_);
    case Kind::unsignedInteger: return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, unsigned_).ptr);
    default: return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, signed_).ptr);
  }
}

bool NSNumber::isEqual(const NSObject* other) const noexcept {
  const auto* number = dynamic_cast<const NSNumber*>(other);
  if (number == nullptr) return false;
  const bool thisUnsigned = kind_ == Kind::unsignedInteger;
  const bool otherUnsigned = number->kind_ == Kind::unsignedInteger;
  if (kind_ == Kind::floating || number->kind_ == Kind::floating) {
    // By the rules for doubles NaN is not equal even to itself, and 0.0 equals -0.0.
    if (kind_ == Kind::floating && number->kind_ == Kind::floating) return floating_ == number->floating_;
    // Exactly one side is floating here. Sorting the two out first gives the same answer whichever
    // number is asked.
    const NSNumber& integer = kind_ == Kind::floating ? *number : *this;
    double value = kind_ == Kind::floating ? floating_ : number->floating_;
    return integer.kind_ == Kind::unsignedInteger ? equalsDouble(integer.unsigned_, value)
                                                  : equalsDouble(integer.signed_, value);
  }
  if (thisUnsigned && otherUnsigned) return unsigned_ == number->unsigned_;
  if (!thisUnsigned && !otherUnsigned) return signed_ == number->signed_;
  const long long signedValue = thisUnsigned ? number->signed_ : signed_;
  const unsigned long long unsignedValue = thisUnsigned ? unsigned_ : number->unsigned_;
  // Without the sign test, -1 would be cast to 2^64 - 1 and equal that number.
  return signedValue >= 0 && static_cast<unsigned long long>(signedValue) == unsignedValue;
}

std::size_t NSNumber::hash() const noexcept {
  // Equal numbers must hash alike across kinds: integral values hash as their 64-bit pattern.
  if (kind_ == Kind::unsignedInteger) return std::hash<unsigned long long>{}(unsigned_);
  if (kind_ != Kind::floating) return std::hash<unsigned long long>{}(static_cast<unsigned long long>(signed_));
  // An integral double takes the hash of the integer it equals: 3.0 hashes as 3, and -0.0 as 0.
  if (floating_ == std::trunc(floating_)) {
    if (floating_ >= -0x1p63 && floating_ < 0x1p63) {
      return std::hash<unsigned long long>{}(static_cast<unsigned long long>(static_cast<long long>(floating_)));
    }
    // From 2^63 up to 2^64 a double can equal only an unsigned integer, so it is cast to that
    // type.
    if (floating_ >= 0 && floating_ < 0x1p64) {
      return std::hash<unsigned long long>{}(static_cast<unsigned long long>(floating_));
    }
  }
  // Fractions, NaN, infinities and integral values beyond 64 bits equal no integer kind, so their
  // hash need not match one.
  return std::hash<double>{}(floating_);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSNumber)

}  // namespace Vestiquarion_macOS::platform
