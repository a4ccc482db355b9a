#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// The one object that stands for "no value" inside collections. Its description is "<null>".
class VESTIQUARION_PLATFORM_EXPORT NSNull final : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSNull";

  // The shared instance, made on first use.
  [[nodiscard]] static Ref<NSNull> null();

  [[nodiscard]] std::string description() const override { return "<null>"; }
  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

 protected:
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  NSNull() noexcept = default;
  ~NSNull() override;
};

}  // namespace Vestiquarion_macOS::platform
