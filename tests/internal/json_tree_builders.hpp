#pragma once

// The JSON reader's two tree builders called directly, without the reader that picks between them,
// for the white-box tests and the fuzz target that hold one against the other.

#include <simdjson.h>

#include "foundation/json/json_read_problem.hpp"
#include "foundation/json/json_stepwise_reader.hpp"
#include "foundation/json/json_tape_reader.hpp"
#include "foundation/json/simdjson_kernel.hpp"
#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS::test {

// The tree built from simdjson's tape, or nil when the DOM parser refuses the text (`*code` says
// why) or the builder refuses the tree (too deep, or a top-level scalar the options refuse).
inline platform::id treeFromTape(const simdjson::padded_string& text, platform::NSJSONReadingOptions options,
                                 simdjson::error_code* code = nullptr) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  const simdjson::error_code parsed =
      platform::internal::useKernel(parser) ? parser.parse(text).get(root) : simdjson::MEMALLOC;
  if (code != nullptr) *code = parsed;
  if (parsed != simdjson::SUCCESS) return nullptr;
  platform::internal::TapeScratch scratch;
  return platform::internal::treeFromTape(root, text.size(), options, scratch).tree;
}

// The tree the stepwise reader builds, or nil with the reason in `*problem`.
inline platform::id treeStepwise(const simdjson::padded_string& text, platform::NSJSONReadingOptions options,
                                 platform::internal::ReadProblem* problem = nullptr) {
  platform::internal::ReadProblem found;
  platform::id tree = platform::internal::readStepwise(text, options, found);
  if (problem != nullptr) *problem = found;
  return tree;
}

}  // namespace Vestiquarion_macOS::test
