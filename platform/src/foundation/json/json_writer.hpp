#pragma once

#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/error.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The JSON text of the tree, no longer than `longest` bytes (nor kLongestText), or nil with the
// reason in *error (see dataWithJSONObject).
[[nodiscard]] Ref<NSData> writeJSON(const id& object, NSJSONWritingOptions options, std::size_t longest,
                                    Ref<NSError>* error);

}  // namespace Vestiquarion_macOS::platform::internal
