/*
 * Offers colours of four floating components to the runtime and to C++ callers alike. The runtime
 * functions forward to NSColor's own methods, and constant records publish them under their
 * selectors. Equality, hash and printed form go over the same four components, so a change to what
 * equality compares must be matched in the hash.
 */
#include "Vestiquarion_macOS/platform/appkit/color.hpp"

#include <charconv>
#include <functional>

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

// The factory answers through the class it is sent to, so a subclass made at run time gets
// instances of its own class, as `alloc` would make them.
id colorWithRedImplementation(Class cls, SEL, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  Ref<NSColor> color = NSColor::colorWithRed(red, green, blue, alpha);
  // The C++ factory makes a plain NSColor, so for a subclass the new object's class is changed
  // before the caller sees it.
  if (cls != NSColor::classObject()) object_setClass(color.get(), cls);
  return color;
}

CGFloat redComponentImplementation(Ref<NSColor> self, SEL) { return self->redComponent(); }
CGFloat greenComponentImplementation(Ref<NSColor> self, SEL) { return self->greenComponent(); }
CGFloat blueComponentImplementation(Ref<NSColor> self, SEL) { return self->blueComponent(); }
CGFloat alphaComponentImplementation(Ref<NSColor> self, SEL) { return self->alphaComponent(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&redComponentImplementation>("redComponent"),
    runtime::method<&greenComponentImplementation>("greenComponent"),
    runtime::method<&blueComponentImplementation>("blueComponent"),
    runtime::method<&alphaComponentImplementation>("alphaComponent"),
};
constexpr runtime::MethodDescription kClassMethods[] = {
    runtime::method<&colorWithRedImplementation>("colorWithRed:green:blue:alpha:"),
};
constexpr runtime::ClassDescription kNSColor{
    .name = "NSColor",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSColor>(); },
    .instanceMethods = kInstanceMethods,
    .classMethods = kClassMethods,
};
PLATFORM_PUBLISH_CLASS(kNSColor);

void appendComponent(std::string& out, CGFloat value) {
  char digits[32];
  out += ' ';
  // to_chars writes the shortest digits that read back as the same value, whatever the locale, and
  // 32 characters hold any double: 0.5 appends " 0.5" and 1.0 appends " 1".
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Zeros of either sign compare equal, so they must hash alike.
std::size_t componentHash(CGFloat value) noexcept { return std::hash<CGFloat>{}(value == 0 ? 0.0 : value); }

}  // namespace

NSColor::~NSColor() = default;

Ref<NSColor> NSColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return make<NSColor>(red, green, blue, alpha);
}

std::string NSColor::description() const {
  std::string text = "NSCalibratedRGBColorSpace";
  for (CGFloat component : {red_, green_, blue_, alpha_}) appendComponent(text, component);
  return text;
}

bool NSColor::isEqual(const NSObject* other) const noexcept {
  // Subclasses of NSColor are accepted too; null or an object of another type gives null here and
  // compares unequal.
  const auto* color = dynamic_cast<const NSColor*>(other);
  return color != nullptr && color->red_ == red_ && color->green_ == green_ && color->blue_ == blue_ &&
         color->alpha_ == alpha_;
}

std::size_t NSColor::hash() const noexcept {
  std::size_t combined = 0;
  // Multiplying by 31 before each addition makes the position count, so the same values in another
  // order usually hash differently.
  for (CGFloat component : {red_, green_, blue_, alpha_}) combined = combined * 31 + componentHash(component);
  return combined;
}

PLATFORM_DEFINE_CLASS_OBJECT(NSColor)

}  // namespace Vestiquarion_macOS::platform
