#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Colours from hexadecimal text, as initialisers added to NSColor.
//
// The text is read as one base-16 signed 64-bit integer: an optional "+" or "-", then one or more
// hexadecimal digits (either case) and nothing else. No prefix ("#", "0x") is recognised and no
// white space is skipped. A magnitude beyond 2^63 - 1 (2^63 with "-") gives no value; leading zeros
// never overflow; "-" negates in two's complement, so "-1" is all ones. Each channel is one byte of
// that integer divided by 255.0, bytes above the highest one used are ignored, and short forms are
// not expanded: "FFF" is 0x000FFF. Text that gives no value gives nil; ill-formed UTF-8 never does.
//
// NSColor answers the same initialisers by selector, in its category "Vestiquarion_macOS":
// `initWithRgb:` and `initWithRgba:` (an NSString) and `initWithRgb:alpha:` (an NSString and a
// double), sent to a freshly allocated colour. They build the colour with the factory
// `colorWithRed:green:blue:alpha:` of the receiver's class, so a subclass's factory runs, and
// `initWithRgb:` sends `initWithRgb:alpha:` with alpha 1.0 to the receiver, so a subclass that
// overrides it governs both. The allocated receiver is discarded; a nil text is the empty text.
//
// When memory runs out, the initialisers give nil; nothing escapes them.

#include <string_view>

#include "Vestiquarion_macOS/frame/export.hpp"
#include "Vestiquarion_macOS/platform/appkit/color.hpp"

namespace Vestiquarion_macOS {

// Red from bits 16-23, green from bits 8-15, blue from bits 0-7; alpha 1.0. Nil when the text is
// not a hexadecimal number.
// Example: assert(initWithRgb("FF8000")->greenComponent() == 128 / 255.0);
[[nodiscard]] VESTIQUARION_EXPORT platform::Ref<platform::NSColor> initWithRgb(std::string_view rgb);

// Red from bits 24-31, green 16-23, blue 8-15, alpha 0-7. Six digits leave red at 0: "FF0000" is a
// fully transparent green. Nil when the text is not a hexadecimal number.
// Example: assert(initWithRgba("FF000080")->alphaComponent() == 128 / 255.0);
[[nodiscard]] VESTIQUARION_EXPORT platform::Ref<platform::NSColor> initWithRgba(std::string_view rgba);

// As initWithRgb(rgb), with the alpha passed on unchanged (not clamped). Nil when the text is not a
// hexadecimal number.
// Example: assert(initWithRgb("-1", 2.0)->alphaComponent() == 2.0);
[[nodiscard]] VESTIQUARION_EXPORT platform::Ref<platform::NSColor> initWithRgb(std::string_view rgb,
                                                                               platform::CGFloat alpha);

}  // namespace Vestiquarion_macOS
