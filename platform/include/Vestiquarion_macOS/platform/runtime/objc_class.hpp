#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <string>

#include "Vestiquarion_macOS/platform/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

struct ClassData;

// A runtime class or metaclass. Its description is its name.
class VESTIQUARION_PLATFORM_EXPORT objc_class final : public NSObject {
 public:
  [[nodiscard]] std::string description() const override;

 private:
  friend class RuntimeState;
  objc_class() noexcept;
  ~objc_class() override;

  ClassData* data_ = nullptr;
};

}  // namespace Vestiquarion_macOS::platform
