#include "Vestiquarion_macOS/frame/err.hpp"

#include <ostream>
#include <string>

namespace Vestiquarion_macOS {

namespace {

class ErrCategory final : public std::error_category {
 public:
  // kErrDomain views a string literal, so its data ends in a NUL.
  [[nodiscard]] const char* name() const noexcept override { return kErrDomain.data(); }
  [[nodiscard]] std::string message(int code) const override {
    const auto error = toErr(std::error_code(code, *this));
    if (!error) return "unknown Vestiquarion_macOS.Err code " + std::to_string(code);
    return std::string(caseName(*error)) + " (error " + std::to_string(hashValue(*error)) + ")";
  }
};

}  // namespace

std::optional<Err> toErr(const std::error_code& code) noexcept {
  if (code.category() != errCategory()) return std::nullopt;
  switch (code.value()) {
    case 1: return Err::NA;
    case 2: return Err::Failed;
    default: return std::nullopt;
  }
}

std::string_view caseName(Err error) noexcept {
  switch (error) {
    case Err::NA: return "Vestiquarion_macOS.Err.NA";
    case Err::Failed: return "Vestiquarion_macOS.Err.Failed";
  }
  return "Vestiquarion_macOS.Err (no such case)";
}

std::ostream& operator<<(std::ostream& out, Err error) { return out << caseName(error); }

const std::error_category& errCategory() noexcept {
  // Made on first use and never destroyed, so error codes stay valid until the process ends.
  static const ErrCategory* const category = new ErrCategory();
  return *category;
}

platform::Ref<platform::NSError> toNSError(Err error) {
  return platform::NSError::errorWithDomain(kErrDomain, hashValue(error));
}

}  // namespace Vestiquarion_macOS
