#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <system_error>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/error.hpp"

namespace Vestiquarion_macOS {

// The library's error type, for applications to raise from their own code; the library itself
// never raises it. It works as a std::error_code (category "Vestiquarion_macOS.Err") and converts
// to the platform's NSError, whose codes are the cases' ordinals (NA 0, Failed 1).
// Example: assert(std::error_code(Err::NA) && toErr(std::error_code(Err::NA)) == Err::NA);
enum class Err : std::int64_t { NA = 0, Failed = 1 };

// The error domain that both cases carry.
inline constexpr std::string_view kErrDomain = "Vestiquarion_macOS.Err";

// The case's ordinal: NA hashes to 0, Failed to 1.
[[nodiscard]] constexpr std::int64_t hashValue(Err error) noexcept { return static_cast<std::int64_t>(error); }

// The category of Err error codes; its name is "Vestiquarion_macOS.Err".
[[nodiscard]] VESTIQUARION_EXPORT const std::error_category& errCategory() noexcept;

// Err as a std::error_code, which tests as an error for both cases. A std::error_code of value 0
// means success in every category, so the codes are the ordinals plus one (NA 1, Failed 2); use
// toErr to read the case back rather than the value. The messages name the case:
// "Vestiquarion_macOS.Err.NA (error 0)".
[[nodiscard]] inline std::error_code make_error_code(Err error) noexcept {
  return {static_cast<int>(hashValue(error) + 1), errCategory()};
}

// The case a std::error_code of errCategory stands for; absent for any other category or value.
// Example: assert(toErr(make_error_code(Err::Failed)) == Err::Failed && !toErr(std::error_code()));
[[nodiscard]] VESTIQUARION_EXPORT std::optional<Err> toErr(const std::error_code& code) noexcept;

// The case's qualified name, "Vestiquarion_macOS.Err.NA" or "Vestiquarion_macOS.Err.Failed".
[[nodiscard]] VESTIQUARION_EXPORT std::string_view caseName(Err error) noexcept;

// Writes caseName(error).
VESTIQUARION_EXPORT std::ostream& operator<<(std::ostream& out, Err error);

// The platform error: domain "Vestiquarion_macOS.Err", code 0 or 1, no user information of the
// library's own and no underlying error.
[[nodiscard]] VESTIQUARION_EXPORT platform::Ref<platform::NSError> toNSError(Err error);

}  // namespace Vestiquarion_macOS

// The standard library's hooks for Err: an Err converts to std::error_code and hashes as hashValue.
// (The reference leaves them out: doxygen cannot place specialisations written as std::name.) \cond
template <>
struct std::is_error_code_enum<Vestiquarion_macOS::Err> : std::true_type {};

template <>
struct std::hash<Vestiquarion_macOS::Err> {
  std::size_t operator()(Vestiquarion_macOS::Err error) const noexcept {
    return static_cast<std::size_t>(Vestiquarion_macOS::hashValue(error));
  }
};
// \endcond
