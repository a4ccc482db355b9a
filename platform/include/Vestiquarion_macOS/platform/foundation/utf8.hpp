#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/export.hpp"

namespace Vestiquarion_macOS::platform::utf8 {

// True when the bytes are well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF).
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT bool isWellFormed(std::string_view bytes) noexcept;

// The bytes with every ill-formed sequence replaced by U+FFFD, one replacement per maximal subpart
// (the practice of Unicode chapter 3 and of the WHATWG decoder). Well-formed input comes back as is.
// Example: assert(repaired("a\xFF" "b") == "a\uFFFD" "b");
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string repaired(std::string_view bytes);

// The operation's result on the text read as well-formed UTF-8: on the bytes themselves when they are
// well-formed, otherwise on their repaired copy, which lives only for the call (so the result must
// not refer to it). Well-formed text, the usual case, is neither copied nor allocated.
// Example: assert(withWellFormed("a\xFF", [](std::string_view t) { return t.size(); }) == 4);
template <class Operation>
[[nodiscard]] auto withWellFormed(std::string_view bytes, Operation&& operation)
    -> std::invoke_result_t<Operation&, std::string_view> {
  if (isWellFormed(bytes)) return std::invoke(operation, bytes);
  const std::string wellFormed = repaired(bytes);
  return std::invoke(operation, std::string_view(wellFormed));
}

// The number of UTF-16 code units that the well-formed UTF-8 text takes.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::size_t utf16Length(std::string_view wellFormed) noexcept;

}  // namespace Vestiquarion_macOS::platform::utf8
