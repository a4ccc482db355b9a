#include "Vestiquarion_macOS/appearance/hex_colour.hpp"

#include "appearance/hex_channels.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::NSColor;
using platform::Ref;

// The object being initialised here is a plain NSColor, so its class's factory is NSColor's own.
Ref<NSColor> colourOf(const std::optional<internal::Components>& components) {
  if (!components) return nullptr;
  return NSColor::colorWithRed(components->red, components->green, components->blue, components->alpha);
}

}  // namespace

Ref<NSColor> initWithRgb(std::string_view rgb) { return initWithRgb(rgb, 1.0); }

Ref<NSColor> initWithRgba(std::string_view rgba) { return colourOf(internal::rgbaComponents(rgba)); }

Ref<NSColor> initWithRgb(std::string_view rgb, platform::CGFloat alpha) {
  return colourOf(internal::rgbComponents(rgb, alpha));
}

}  // namespace Vestiquarion_macOS
