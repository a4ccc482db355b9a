#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <concepts>
#include <string_view>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/box.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS {

// The value as a tree of the kinds JSON text can hold (NSNull, NSString, NSNumber, NSArray and
// NSDictionary with NSString keys), never nil. The kinds are tried in this order:
//   nil                    NSNull
//   NSData                 its text when the bytes are well-formed UTF-8 (empty data gives ""),
//                          otherwise its Base64 (RFC 4648, one line, "=" padding)
//   NSDate                 its text under the UTS #35 pattern `dataFormat`, formatted by a new
//                          platform date formatter with the current locale, calendar and time zone
//   NSNumber, NSString     the very same object (booleans stay booleans; numbers are not
//                          inspected, so a non-finite one stays and cannot be written as JSON)
//   NSArray                a new NSArray of the converted elements, in order
//   NSDictionary           a new NSDictionary of the converted values under the same keys, when
//                          every key is an NSString; with any other key, NSNull
//   anything else          NSNull (NSNull itself, sets, other objects)
// The conversion goes to every depth without recursion. Containers nested deeper than 512 levels,
// and a container met again inside itself, become NSNull at that point, so that the result can
// always be written out. A container met on many paths (shared sub-trees) is converted once for
// each depth it is met at, and the result shares the converted container in the same way; a part
// cut short by a container around it is converted again where that container is not around it, a
// few times at most per container and depth (beyond those, the first conversion stands). So the
// time and memory taken follow the number of distinct containers times their depths, not the
// number of paths to them, for every shape, cycles included.
// Nil, the one result that is never a tree, when memory runs out.
// Example: assert(JSONObjectOrNull(platform::id()) == platform::NSNull::null());
[[nodiscard]] VESTIQUARION_EXPORT platform::id JSONObjectOrNull(const platform::id& object,
                                                                std::string_view dataFormat = "yyyy-MM-dd");

// The same for a plain value, boxed first (see platform::box): maps become dictionaries (with text
// keys only, else NSNull), sequences arrays, time points dates, bytes data; the literal 0 is the number 0.
// Example: assert(JSON(JSONObjectOrNull(std::map<std::string, int>{{"a", 1}})).jsonData()->length() == 7);
template <class T>
  requires(!std::convertible_to<const T&, platform::id>)
[[nodiscard]] platform::id JSONObjectOrNull(const T& value, std::string_view dataFormat = "yyyy-MM-dd") {
  return JSONObjectOrNull(platform::id(platform::box(value)), dataFormat);
}

}  // namespace Vestiquarion_macOS
