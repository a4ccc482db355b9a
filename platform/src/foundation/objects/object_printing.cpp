/*
 * Streams an object's own description, or the text nil when the pointer is null.
 */
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

#include <ostream>

namespace Vestiquarion_macOS::platform {

std::ostream& writeDescription(std::ostream& out, const NSObject* object) {
  return object ? out << object->description() : out << "nil";
}

}  // namespace Vestiquarion_macOS::platform
