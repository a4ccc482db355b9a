#pragma once

#include <span>

#include "platform/foundation/error.hpp"
#include "platform/foundation/json_serialization.hpp"

namespace platform::json {

// The tree of the JSON text, or nil with the reason in *error (see JSONObjectWithData).
[[nodiscard]] id read(std::span<const unsigned char> text, NSJSONReadingOptions options, Ref<NSError>* error);

}  // namespace platform::json
