/*
 * Writes a value whose class is known only at run time as SQL, by testing for one class after
 * another and handing the object to the matching overload of quoted.
 */
#include "Vestiquarion_macOS/text/sql.hpp"

#include <cmath>

#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

namespace internal {

// NaN and the infinities have no SQL number literal, so they become NULL.
std::string quotedFloating(double number) { return std::isfinite(number) ? describe(number) : "NULL"; }

}  // namespace internal

std::string quoted(const platform::id& value) {
  using platform::objectAs;
  platform::NSObject* object = value.get();
  // Past this line the object is not null, which the description call at the end relies on.
  if (object == nullptr || objectAs<platform::NSNull>(object)) return "NULL";
  if (const auto* text = objectAs<platform::NSString>(object)) return quoted(text->view());
  if (auto* number = objectAs<platform::NSNumber>(object)) return quoted(platform::Ref<platform::NSNumber>(number));
  if (auto* date = objectAs<platform::NSDate>(object)) return quoted(platform::Ref<platform::NSDate>(date));
  if (auto* data = objectAs<platform::NSData>(object)) return quoted(platform::Ref<platform::NSData>(data));
  // Any other class is quoted through its description.
  return quoted(object->description());
}

}  // namespace Vestiquarion_macOS
