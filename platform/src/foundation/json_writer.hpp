#pragma once

#include "platform/foundation/data.hpp"
#include "platform/foundation/error.hpp"
#include "platform/foundation/json_serialization.hpp"

namespace platform::internal {

// The JSON text of the tree, or nil with the reason in *error (see dataWithJSONObject).
[[nodiscard]] Ref<NSData> writeJSON(const id& object, NSJSONWritingOptions options, Ref<NSError>* error);

}  // namespace platform::internal
