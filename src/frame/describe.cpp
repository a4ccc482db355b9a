#include "Vestiquarion_macOS/frame/describe.hpp"

#include <new>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS::internal {

// A text too large for memory to copy describes as nothing, rather than as part of itself.
std::string describeText(std::string_view text) {
  try {
    return platform::utf8::repaired(text);
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}

// An object whose description memory cannot hold (a huge text, a collection printed in full)
// describes as NSObject prints any object, "<NSString: 0x…>": short, and nothing partial.
std::string describeObject(const platform::NSObject* object) {
  if (object == nullptr) return "nil";
  try {
    return object->description();
  } catch (const std::bad_alloc&) {
    return object->platform::NSObject::description();
  }
}

}  // namespace Vestiquarion_macOS::internal
