#include "Vestiquarion_macOS/appearance/hex_colour.hpp"

#include <new>

#include "appearance/hex_channels.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::NSColor;
using platform::Ref;

// The object being initialised here is a plain NSColor, so its class's factory is NSColor's own.
// Nil also when memory runs out.
Ref<NSColor> colourOf(const std::optional<internal::Components>& components) {
  if (!components) return nullptr;
  try {
    return NSColor::colorWithRed(components->red, components->green, components->blue, components->alpha);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

Ref<NSColor> initWithRgb(std::string_view rgb) { return initWithRgb(rgb, 1.0); }

Ref<NSColor> initWithRgba(std::string_view rgba) { return colourOf(internal::rgbaComponents(rgba)); }

Ref<NSColor> initWithRgb(std::string_view rgb, platform::CGFloat alpha) {
  return colourOf(internal::rgbComponents(rgb, alpha));
}

}  // namespace Vestiquarion_macOS
