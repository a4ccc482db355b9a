// The quoted properties of NSDate, NSData and NSNumber, as the object runtime sees them.

#include "Vestiquarion_macOS/text/sql.hpp"
#include "frame/published.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::Ref;
using platform::SEL;
using platform::runtime::CategoryDescription;
using platform::runtime::MethodDescription;
using platform::runtime::PropertyDescription;

// The receiver's type picks the overload of quoted at compile time, so one body serves every class
// published below. The selector argument is part of the method's calling convention and goes
// unused.
template <class Receiver>
Ref<platform::NSString> quotedImplementation(Ref<Receiver> self, SEL) {
  return platform::NSString::stringWithUTF8String(quoted(self));
}

// N is nonatomic and R is readonly. The constant has static storage because kQuotedProperty keeps
// only the pointer from its c_str().
constexpr auto kQuotedAttributes = platform::runtime::propertyAttributes<Ref<platform::NSString>>("N,R");
constexpr PropertyDescription kQuotedProperty[] = {{"quoted", kQuotedAttributes.c_str()}};

// The selector equals the property's name, which makes this method its getter without a G
// attribute.
template <class Receiver>
constexpr MethodDescription kQuotedMethod[] = {
    platform::runtime::method<&quotedImplementation<Receiver>>("quoted"),
};

template <class Receiver>
constexpr CategoryDescription kQuotedCategory{
    .className = Receiver::kClassName.data(),
    .name = internal::kCategoryName,
    .instanceMethods = kQuotedMethod<Receiver>,
    .properties = kQuotedProperty,
};

// A class published here needs a kClassName and an overload of quoted that takes its Ref.
PLATFORM_PUBLISH_CATEGORY(kQuotedCategory<platform::NSDate>);
PLATFORM_PUBLISH_CATEGORY(kQuotedCategory<platform::NSData>);
PLATFORM_PUBLISH_CATEGORY(kQuotedCategory<platform::NSNumber>);

}  // namespace

}  // namespace Vestiquarion_macOS
