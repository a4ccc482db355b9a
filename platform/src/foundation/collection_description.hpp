#pragma once

#include <string>

#include "platform/foundation/object.hpp"

namespace platform::internal {

// Appends the object as it appears inside a printed collection at the given nesting level: text
// quoted where it is not a plain word, nested collections indented by four blanks a level. Beyond
// a fixed depth a collection prints as "..." so that printing never recurses without bound (a
// mutable dictionary may contain itself).
void appendNestedDescription(std::string& out, const NSObject* object, int level);

// Appends four blanks per level.
void appendIndent(std::string& out, int level);

}  // namespace platform::internal
