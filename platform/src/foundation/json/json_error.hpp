#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/error.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Fills in a caller's error pointer (which may be null) with an NSCocoaErrorDomain error whose
// NSDebugDescription is `what`, followed for reading errors by where in `text` it happened.
void reportReadError(Ref<NSError>* error, std::string_view what, std::span<const unsigned char> text,
                     std::size_t offset);
void reportWriteError(Ref<NSError>* error, std::string_view what);

}  // namespace Vestiquarion_macOS::platform::internal
