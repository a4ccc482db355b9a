#pragma once

#include <span>

#include "Vestiquarion_macOS/platform/foundation/error.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace platform::internal {

// The tree of the JSON text, or nil with the reason in *error (see JSONObjectWithData).
[[nodiscard]] id readJSON(std::span<const unsigned char> text, NSJSONReadingOptions options, Ref<NSError>* error);

}  // namespace platform::internal
