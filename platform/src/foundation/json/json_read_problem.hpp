#pragma once

#include <cstddef>

namespace Vestiquarion_macOS::platform::internal {

// Why a JSON text was refused, and where: a byte offset into the text after any byte order mark.
struct ReadProblem {
  const char* what = nullptr;
  std::size_t offset = 0;
};

}  // namespace Vestiquarion_macOS::platform::internal
