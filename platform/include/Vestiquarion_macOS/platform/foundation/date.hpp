#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// A point in time: seconds since 1970-01-01 00:00:00 UTC as a double.
class VESTIQUARION_PLATFORM_EXPORT NSDate : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSDate";

  // The date that many seconds after 1970-01-01 00:00:00 UTC.
  explicit NSDate(double secondsSince1970 = 0) noexcept : secondsSince1970_(secondsSince1970) {}

  // The date that many seconds after 1970-01-01 00:00:00 UTC.
  [[nodiscard]] static Ref<NSDate> dateWithTimeIntervalSince1970(double seconds);
  // The current time.
  [[nodiscard]] static Ref<NSDate> date();

  // Seconds since 1970-01-01 00:00:00 UTC, as given.
  [[nodiscard]] double timeIntervalSince1970() const noexcept { return secondsSince1970_; }

  // "2001-01-01 00:00:00 +0000" (UTC, whole seconds, proleptic Gregorian calendar), exact for every
  // date within ±2^52 s of 1970 (about ±142 million years): the year has as many digits as it needs,
  // at least four, and astronomical numbering ("-0001" is 2 BC). Beyond that range, and for NaN and
  // infinities, the interval's seconds as a number ("9007199254740992", "inf").
  // Example: const auto date = NSDate::dateWithTimeIntervalSince1970(971890963200);
  //   assert(date->description() == "32768-01-01 00:00:00 +0000");
  [[nodiscard]] std::string description() const override;
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSDate() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  double secondsSince1970_;
};

}  // namespace Vestiquarion_macOS::platform
