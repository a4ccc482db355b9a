#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstdint>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// The shortest text that reads back as exactly the double, whatever the C locale: "0.1", "1e+21",
// "-0", and "nan", "inf", "-inf". How NSNumber describes a double.
// Example: assert(shortestText(0.1) == "0.1" && shortestText(-1.0 / 0.0) == "-inf");
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string shortestText(double value);

// A number: signed or unsigned 64-bit integer, double, or boolean, and it knows which. Booleans
// stay apart from numbers (isBoolean) even though they compare equal to 0 and 1, as on the platform.
class VESTIQUARION_PLATFORM_EXPORT NSNumber : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSNumber";
  // What the number holds.
  enum class Kind { signedInteger, unsignedInteger, floating, boolean };

  // The number of that value and kind.
  explicit NSNumber(long long value = 0) noexcept : kind_(Kind::signedInteger), signed_(value) {}
  explicit NSNumber(unsigned long long value) noexcept : kind_(Kind::unsignedInteger), unsigned_(value) {}
  explicit NSNumber(double value) noexcept : kind_(Kind::floating), floating_(value) {}
  explicit NSNumber(bool value) noexcept : kind_(Kind::boolean), signed_(value ? 1 : 0) {}

  // The number of that value and kind (int as a signed integer).
  [[nodiscard]] static Ref<NSNumber> numberWithLongLong(long long value);
  [[nodiscard]] static Ref<NSNumber> numberWithUnsignedLongLong(unsigned long long value);
  [[nodiscard]] static Ref<NSNumber> numberWithInt(int value);
  [[nodiscard]] static Ref<NSNumber> numberWithDouble(double value);
  [[nodiscard]] static Ref<NSNumber> numberWithBool(bool value);

  // What the number holds; whether it is a boolean.
  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  [[nodiscard]] bool isBoolean() const noexcept { return kind_ == Kind::boolean; }
  // "q", "Q", "d" or "c" (booleans), the platform's type codes.
  [[nodiscard]] const char* objCType() const noexcept;

  // Conversions saturate at the target's limits; NaN converts to 0. A number read as its own kind
  // is answered inline, so that walking many numbers costs no call per number.
  [[nodiscard]] long long longLongValue() const noexcept {
    return kind_ == Kind::signedInteger ? signed_ : longLongValueOfOtherKind();
  }
  [[nodiscard]] unsigned long long unsignedLongLongValue() const noexcept;
  [[nodiscard]] int intValue() const noexcept;
  [[nodiscard]] double doubleValue() const noexcept {
    return kind_ == Kind::floating ? floating_ : doubleValueOfOtherKind();
  }
  [[nodiscard]] bool boolValue() const noexcept;

  // Integers in decimal, doubles in the shortest form that reads back exactly ("0.1", "1e+21",
  // "nan", "inf", "-inf"), booleans as "1" and "0" as the platform writes them.
  [[nodiscard]] std::string description() const override;
  // Numeric equality across kinds: 1, 1.0 and true are equal.
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSNumber() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  [[nodiscard]] long long longLongValueOfOtherKind() const noexcept;
  [[nodiscard]] double doubleValueOfOtherKind() const noexcept;

  Kind kind_;
  union {
    long long signed_;
    unsigned long long unsigned_;
    double floating_;
  };
};

}  // namespace Vestiquarion_macOS::platform
