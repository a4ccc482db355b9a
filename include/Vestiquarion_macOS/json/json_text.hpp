#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The JSON value as text, for printing and for describe.

#include <string>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/json/json_value.hpp"

namespace Vestiquarion_macOS {

// The value's compact JSON text, as the platform's JSON writer writes it with no whitespace; any
// kind may stand at the top ("\"a\"", "42", "null" for NSNull). A value that JSON cannot hold (nil,
// dates, data, non-finite numbers, non-text keys, anything nested too deep, at any depth) has no
// JSON text: it gives the object's description instead ("nil" for nil). `out << json` and
// describe(json) write the same text.
// Example: assert(compactJSONText(JSON(platform::box(std::vector{1, 2}))) == "[1,2]");
[[nodiscard]] VESTIQUARION_EXPORT std::string compactJSONText(const JSON& json);

}  // namespace Vestiquarion_macOS
