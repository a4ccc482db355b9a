#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string_view>

namespace Vestiquarion_macOS::platform::internal {

// Why a JSON text was refused, and where: a byte offset into the text after any byte order mark.
struct ReadProblem {
  const char* what = nullptr;
  std::size_t offset = 0;
};

// Where a document that simdjson's indexing pass refused with the code goes wrong: the first
// ill-formed UTF-8, the first unescaped control character in a string, or the start of a string
// that never ends.
[[nodiscard]] ReadProblem locateIndexingProblem(simdjson::error_code code, std::string_view text);

}  // namespace Vestiquarion_macOS::platform::internal
