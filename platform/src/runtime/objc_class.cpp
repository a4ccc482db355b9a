#include "Vestiquarion_macOS/platform/runtime/objc_class.hpp"

#include "runtime/runtime_state.hpp"

namespace Vestiquarion_macOS::platform {

// Classes live as long as the process: no reference count ever frees one.
objc_class::objc_class() noexcept { makeImmortal(); }
objc_class::~objc_class() = default;

std::string objc_class::description() const { return std::string(data_->name); }

}  // namespace Vestiquarion_macOS::platform
