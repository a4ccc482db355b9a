#include "Vestiquarion_macOS/frame/err.hpp"

#include <string>

namespace Vestiquarion_macOS {

namespace {

class ErrCategory final : public std::error_category {
 public:
  [[nodiscard]] const char* name() const noexcept override { return "Vestiquarion_macOS.Err"; }
  [[nodiscard]] std::string message(int code) const override {
    return "The operation couldn\u2019t be completed. (Vestiquarion_macOS.Err error " + std::to_string(code) + ".)";
  }
};

}  // namespace

const std::error_category& errCategory() noexcept {
  // Made on first use and never destroyed, so error codes stay valid until the process ends.
  static const ErrCategory* const category = new ErrCategory();
  return *category;
}

platform::Ref<platform::NSError> toNSError(Err error) {
  return platform::NSError::errorWithDomain(kErrDomain, hashValue(error));
}

}  // namespace Vestiquarion_macOS
