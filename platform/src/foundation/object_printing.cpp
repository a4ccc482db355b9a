/*
 * Writes an object's description() text to a stream, or "nil" for a null pointer.
 */
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

#include <ostream>

namespace platform {

std::ostream& writeDescription(std::ostream& out, const NSObject* object) {
  return object ? out << object->description() : out << "nil";
}

}  // namespace platform
