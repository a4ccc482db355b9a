#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstdint>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform {

// The keys of userInfo for the error that caused this one, and for a description for people.
inline constexpr std::string_view NSUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr std::string_view NSLocalizedDescriptionKey = "NSLocalizedDescription";

// An error: a domain, a code and a dictionary of further information.
class VESTIQUARION_PLATFORM_EXPORT NSError : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSError";

  // The error of the domain and code; a nil userInfo is an empty dictionary.
  NSError(std::string_view domain, std::int64_t code, Ref<NSDictionary> userInfo);

  // A nil userInfo is an empty dictionary.
  [[nodiscard]] static Ref<NSError> errorWithDomain(std::string_view domain, std::int64_t code,
                                                    Ref<NSDictionary> userInfo = nullptr);

  // The domain, the code and the further information, as given.
  [[nodiscard]] const std::string& domain() const noexcept { return domain_; }
  [[nodiscard]] std::int64_t code() const noexcept { return code_; }
  [[nodiscard]] const Ref<NSDictionary>& userInfo() const noexcept { return userInfo_; }
  // The error under NSUnderlyingErrorKey, or nil.
  [[nodiscard]] Ref<NSError> underlyingError() const;
  // The text under NSLocalizedDescriptionKey, otherwise
  // "The operation couldn’t be completed. (<domain> error <code>.)".
  [[nodiscard]] std::string localizedDescription() const;

  // "Error Domain=<domain> Code=<code> \"<description or (null)>\"".
  [[nodiscard]] std::string description() const override;
  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  ~NSError() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::string domain_;
  std::int64_t code_;
  Ref<NSDictionary> userInfo_;
};

}  // namespace Vestiquarion_macOS::platform
