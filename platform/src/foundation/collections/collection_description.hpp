#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The most characters a collection's description may take.
inline constexpr std::size_t kLongestCollectionDescription = std::size_t{64} << 20;

// The description of an array, dictionary or set as the platform prints it: text quoted where it is
// not a plain word, nested collections indented by four blanks a level. It ends on every input: a
// collection that one of its enclosing collections already prints (a mutable dictionary may contain
// itself) and one nested beyond a fixed depth print as "...". A description that would pass
// `longest` characters (shared sub-trees can make one grow as 2^depth), or that memory cannot hold,
// is not made: the collection then prints as NSObject does, "<NSArray: 0x…>", and nothing of the
// long text is kept. The length is counted before anything is printed, and the counts of shared
// collections are reused, on cycles too: a collection is counted again only below a path that holds
// other ones of the collections its text meets (or at another depth), so a refusal costs the
// distinct collections, not the 2^depth paths through the graph. Only where a collection's text
// itself differs from path to path (it meets many different collections of the paths above it) is
// the count made path by path, up to the bound.
[[nodiscard]] std::string collectionDescription(const NSObject* collection,
                                                std::size_t longest = kLongestCollectionDescription);

// The length collectionDescription(collection, longest) prints, counted without printing; nothing
// when it would pass `longest` (the count stops there). Throws std::bad_alloc when memory for the
// count runs out.
// Example: collectionDescriptionLength(box(std::vector<int>{1}).get(), 100) == 9  // "(\n    1\n)"
[[nodiscard]] std::optional<std::size_t> collectionDescriptionLength(const NSObject* collection, std::size_t longest);

}  // namespace Vestiquarion_macOS::platform::internal
