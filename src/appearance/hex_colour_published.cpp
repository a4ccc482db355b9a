// The hexadecimal initialisers of NSColor as the object runtime sees them.

#include <optional>
#include <string_view>
#include <utility>

#include "appearance/hex_channels.hpp"
#include "frame/published.hpp"
#include "Vestiquarion_macOS/platform/appkit/color.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/message.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::id;
using platform::NSString;
using platform::Ref;
using platform::SEL;

using internal::textOf;

// The colour comes from the factory of the receiver's own class; the receiver itself, freshly
// allocated, is dropped with the caller's last reference to it.
id colourFromFactory(const id& self, const std::optional<internal::Components>& components) {
  if (!components) return nullptr;
  return platform::msgSend<id>(self->getClass(), "colorWithRed:green:blue:alpha:", components->red, components->green,
                               components->blue, components->alpha);
}

id initWithRgbAlphaImplementation(id self, SEL, Ref<NSString> rgb, platform::CGFloat alpha) {
  return colourFromFactory(self, internal::rgbComponents(textOf(rgb), alpha));
}

// Sent on to the receiver, so that a subclass overriding initWithRgb:alpha: decides this one too.
id initWithRgbImplementation(id self, SEL, Ref<NSString> rgb) {
  return platform::msgSend<id>(self, "initWithRgb:alpha:", std::move(rgb), platform::CGFloat{1.0});
}

id initWithRgbaImplementation(id self, SEL, Ref<NSString> rgba) {
  return colourFromFactory(self, internal::rgbaComponents(textOf(rgba)));
}

constexpr platform::runtime::MethodDescription kInitialisers[] = {
    platform::runtime::method<&initWithRgbImplementation>("initWithRgb:"),
    platform::runtime::method<&initWithRgbaImplementation>("initWithRgba:"),
    platform::runtime::method<&initWithRgbAlphaImplementation>("initWithRgb:alpha:"),
};

constexpr platform::runtime::CategoryDescription kHexColourCategory{
    .className = platform::NSColor::kClassName.data(),
    .name = internal::kCategoryName,
    .instanceMethods = kInitialisers,
};
PLATFORM_PUBLISH_CATEGORY(kHexColourCategory);

}  // namespace

}  // namespace Vestiquarion_macOS
