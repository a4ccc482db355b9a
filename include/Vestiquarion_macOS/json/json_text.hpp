#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The JSON value as text, for printing and for describe.

#include <cstddef>
#include <string>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/json/json_value.hpp"

namespace Vestiquarion_macOS {

// The longest text compactJSONText gives as JSON: 64 MiB.
inline constexpr std::size_t kLongestCompactJSONText = std::size_t{64} << 20;

// The value's compact JSON text, as the platform's JSON writer writes it with no whitespace; any
// kind may stand at the top ("\"a\"", "42", "null" for NSNull). A value that JSON cannot hold (nil,
// dates, data, non-finite numbers, non-text keys, anything nested too deep, at any depth), and one
// whose text would be longer than kLongestCompactJSONText, gives the object's description instead
// ("nil" for nil), which is bounded in its turn. A text too long is found early: shared sub-trees,
// which make a text grow as 2^depth, are refused with at most 2 MiB of them written (see
// dataWithJSONObject). `out << json` and describe(json) write the same text, and so do they for a
// lookup's MaybeJSON ("nil" when absent).
// Example: assert(compactJSONText(JSON(platform::box(std::vector{1, 2}))) == "[1,2]");
[[nodiscard]] VESTIQUARION_EXPORT std::string compactJSONText(const JSON& json);

}  // namespace Vestiquarion_macOS
