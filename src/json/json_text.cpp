/*
 * Turns JSON values into compact text for output streams, with "nil" where there is no value.
 */
#include "Vestiquarion_macOS/json/json_text.hpp"

#include <ostream>

#include "Vestiquarion_macOS/platform/foundation/json_serialization.hpp"

namespace Vestiquarion_macOS {

std::string compactJSONText(const JSON& json) {
  const auto& object = json.object();
  if (!object) return "nil";
  // Fragments are allowed so that a lone string or number at the top level can be written too.
  const auto data = platform::NSJSONSerialization::dataWithJSONObjectNoLongerThan(
      object, platform::NSJSONWritingFragmentsAllowed, kLongestCompactJSONText);
  // Without data from the writer, the object's description stands in, so callers cannot count on
  // the text being JSON.
  if (!data) return object->description();
  return std::string(static_cast<const char*>(data->bytes()), data->length());
}

std::ostream& operator<<(std::ostream& out, const JSON& json) { return out << compactJSONText(json); }

std::ostream& operator<<(std::ostream& out, const MaybeJSON& json) {
  return json ? out << compactJSONText(*json) : out << "nil";
}

}  // namespace Vestiquarion_macOS
