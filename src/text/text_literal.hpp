#pragma once

// The SQL string literal of a text, the one part of quoted that is worth its own file: plain text
// is checked and copied a chunk at a time, one survey of the rest tells how to write it, and the
// apostrophes are doubled a block at a time.

#include <string>
#include <string_view>

namespace Vestiquarion_macOS::internal {

// The text between apostrophes with each apostrophe doubled; a text holding a NUL as
// CAST(x'…' AS TEXT); ill-formed UTF-8 repaired with U+FFFD first.
// Example: assert(textLiteral("it's") == "'it''s'");
[[nodiscard]] std::string textLiteral(std::string_view text);

}  // namespace Vestiquarion_macOS::internal
