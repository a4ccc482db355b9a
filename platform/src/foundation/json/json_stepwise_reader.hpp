#pragma once

#include <simdjson.h>

#include <string_view>

#include "foundation/json/json_read_problem.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Reads a document value by value with simdjson's on-demand parser. It is slower than building the
// tree from the DOM parser's tape, and serves the documents that parser refuses: it says where a
// text goes wrong, and it reads the numbers the tape cannot hold (integers beyond 64 bits).
// The text must be followed by simdjson::SIMDJSON_PADDING readable bytes. Nil with the problem set
// when the text is refused.
[[nodiscard]] id readStepwise(std::string_view paddedText, NSJSONReadingOptions options, ReadProblem& problem);

}  // namespace Vestiquarion_macOS::platform::internal
