#pragma once

#include <cstddef>
#include <string>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform::internal {

// The most characters a collection's description may take.
inline constexpr std::size_t kLongestCollectionDescription = std::size_t{64} << 20;

// The description of an array, dictionary or set as the platform prints it: text quoted where it is
// not a plain word, nested collections indented by four blanks a level. It ends on every input: a
// collection that one of its enclosing collections already prints (a mutable dictionary may contain
// itself) and one nested beyond a fixed depth print as "...". A description that would pass
// kLongestCollectionDescription characters (shared sub-trees can make one grow as 2^depth), or
// that memory cannot hold, is not made: the collection then prints as NSObject does,
// "<NSArray: 0x…>", and nothing of the long text is kept. The length is counted before anything is
// printed, each shared collection that meets no cycle once, so such a refusal costs the distinct
// collections; collections on cycles are counted on each path, up to the limit.
[[nodiscard]] std::string collectionDescription(const NSObject* collection);

}  // namespace Vestiquarion_macOS::platform::internal
