#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <exception>
#include <string>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform {

// The platform's exception: a name that says what kind of misuse it is and a reason for people.
// The runtime raises it with the name NSInvalidArgumentException for a message that no method
// answers or whose arguments do not match the method's type encoding.
class VESTIQUARION_PLATFORM_EXPORT NSException : public std::exception {
 public:
  // The exception of that name and reason.
  NSException(std::string name, std::string reason);
  ~NSException() override;

  // The name, the reason, and the reason for std::exception.
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] const std::string& reason() const noexcept { return reason_; }
  [[nodiscard]] const char* what() const noexcept override { return reason_.c_str(); }

 private:
  std::string name_;
  std::string reason_;
};

// The name of the exception raised for a message no method answers or whose arguments do not fit.
inline constexpr const char* NSInvalidArgumentException = "NSInvalidArgumentException";

}  // namespace Vestiquarion_macOS::platform
