#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <system_error>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "platform/foundation/error.hpp"

namespace Vestiquarion_macOS {

// The library's error type, for applications to raise from their own code; the library itself
// never raises it. It works as a std::error_code (category "Vestiquarion_macOS.Err") and converts
// to the platform's NSError.
// Example: assert(std::error_code(Err::Failed).value() == 1);
enum class Err : std::int64_t { NA = 0, Failed = 1 };

// The error domain that both cases carry.
inline constexpr std::string_view kErrDomain = "Vestiquarion_macOS.Err";

// The case's ordinal: NA hashes to 0, Failed to 1.
[[nodiscard]] constexpr std::int64_t hashValue(Err error) noexcept { return static_cast<std::int64_t>(error); }

// The category of Err error codes; its name is "Vestiquarion_macOS.Err".
[[nodiscard]] VESTIQUARION_EXPORT const std::error_category& errCategory() noexcept;

[[nodiscard]] inline std::error_code make_error_code(Err error) noexcept {
  return {static_cast<int>(error), errCategory()};
}

// The platform error: domain "Vestiquarion_macOS.Err", code 0 or 1, no user information of the
// library's own and no underlying error.
[[nodiscard]] VESTIQUARION_EXPORT platform::Ref<platform::NSError> toNSError(Err error);

}  // namespace Vestiquarion_macOS

template <>
struct std::is_error_code_enum<Vestiquarion_macOS::Err> : std::true_type {};

template <>
struct std::hash<Vestiquarion_macOS::Err> {
  std::size_t operator()(Vestiquarion_macOS::Err error) const noexcept {
    return static_cast<std::size_t>(Vestiquarion_macOS::hashValue(error));
  }
};
