#pragma once

#include <cstddef>
#include <span>

#include "Vestiquarion_macOS/platform/foundation/error.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The tree of the JSON text, or nil with the reason in *error (see JSONObjectWithData). When
// `readableAfter` bytes after the text may be read (whatever their values), at least
// simdjson::SIMDJSON_PADDING, the text is parsed where it is instead of from a copy.
[[nodiscard]] id readJSON(std::span<const unsigned char> text, std::size_t readableAfter, NSJSONReadingOptions options,
                          Ref<NSError>* error);

}  // namespace Vestiquarion_macOS::platform::internal
