// klassName as a class method of NSObject, which every runtime class inherits.

#include "Vestiquarion_macOS/text/class_name.hpp"
#include "frame/published.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::Ref;
using platform::SEL;
using platform::runtime::CategoryDescription;
using platform::runtime::MethodDescription;

// The receiver is the class the message was sent to, so a subclass answers with its own name.
Ref<platform::NSString> klassNameImplementation(platform::Class self, SEL) {
  return platform::NSString::stringWithUTF8String(klassName(self));
}

constexpr MethodDescription kClassMethods[] = {
    platform::runtime::method<&klassNameImplementation>("klassName"),
};

constexpr CategoryDescription kNSObjectCategory{
    .className = "NSObject",
    .name = internal::kCategoryName,
    .classMethods = kClassMethods,
};

PLATFORM_PUBLISH_CATEGORY(kNSObjectCategory);

}  // namespace

}  // namespace Vestiquarion_macOS
