#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// A range of positions: its start and its length, both 64-bit signed so that any value can reach
// the functions that check them.
struct NSRange {
  // The start and the length.
  std::int64_t location = 0;
  std::int64_t length = 0;

  // Member by member.
  friend bool operator==(const NSRange&, const NSRange&) = default;
};

// The range of this start and length.
[[nodiscard]] constexpr NSRange NSMakeRange(std::int64_t location, std::int64_t length) noexcept {
  return {location, length};
}

// "{1, 3}".
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string NSStringFromRange(NSRange range);

// Writes NSStringFromRange(range): `out << NSMakeRange(1, 3)` writes "{1, 3}".
VESTIQUARION_PLATFORM_EXPORT std::ostream& operator<<(std::ostream& out, NSRange range);

// A plain value wrapped as an object.
class VESTIQUARION_PLATFORM_EXPORT NSValue : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSValue";

  // The range wrapped.
  explicit NSValue(NSRange range = {}) noexcept : range_(range) {}

  // The range wrapped; the range back.
  [[nodiscard]] static Ref<NSValue> valueWithRange(NSRange range);
  [[nodiscard]] NSRange rangeValue() const noexcept { return range_; }

  // "NSRange: {1, 3}".
  [[nodiscard]] std::string description() const override;
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSValue() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  NSRange range_;
};

}  // namespace Vestiquarion_macOS::platform
