/*
 * Makes fonts from a name and a point size, describes and compares them, and publishes the class
 * to the runtime. The selector functions only convert arguments and results, so a message and a
 * direct C++ call run the same methods. The name is kept as utf8::repaired returns it, and no
 * lookup here checks that such a font exists.
 */
#include "Vestiquarion_macOS/platform/appkit/font.hpp"

#include <charconv>
#include <functional>

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

id fontWithNameImplementation(Class, SEL, Ref<NSString> name, CGFloat size) {
  // A null name is passed on as an empty one instead of being dereferenced.
  return NSFont::fontWithName(name ? name->view() : std::string_view(), size);
}
Ref<NSString> fontNameImplementation(Ref<NSFont> self, SEL) { return NSString::stringWithUTF8String(self->fontName()); }
CGFloat pointSizeImplementation(Ref<NSFont> self, SEL) { return self->pointSize(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&fontNameImplementation>("fontName"),
    runtime::method<&pointSizeImplementation>("pointSize"),
};
constexpr runtime::MethodDescription kClassMethods[] = {
    runtime::method<&fontWithNameImplementation>("fontWithName:size:"),
};
constexpr runtime::ClassDescription kNSFont{
    .name = "NSFont",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSFont>(); },
    .instanceMethods = kInstanceMethods,
    .classMethods = kClassMethods,
};
PLATFORM_PUBLISH_CLASS(kNSFont);

}  // namespace

NSFont::NSFont(std::string_view fontName, CGFloat pointSize) : name_(utf8::repaired(fontName)), size_(pointSize) {}
NSFont::~NSFont() = default;

Ref<NSFont> NSFont::fontWithName(std::string_view fontName, CGFloat pointSize) {
  return make<NSFont>(fontName, pointSize);
}

std::string NSFont::description() const {
  char digits[32];
  std::string text = name_;
  text += ' ';
  // to_chars writes no terminator, so its end pointer bounds the append. The shortest form of a
  // double takes at most 24 characters, which 32 hold: 12.0 gives "12", 12.5 gives "12.5".
  text.append(digits, std::to_chars(digits, digits + sizeof digits, size_).ptr);
  text += " pt.";
  return text;
}

bool NSFont::isEqual(const NSObject* other) const noexcept {
  const auto* font = dynamic_cast<const NSFont*>(other);
  return font != nullptr && font->size_ == size_ && font->name_ == name_;
}

// Equal fonts have equal names, so the name alone agrees with isEqual; sizes 12 and 13 of one name
// share a hash.
std::size_t NSFont::hash() const noexcept { return std::hash<std::string>{}(name_); }

PLATFORM_DEFINE_CLASS_OBJECT(NSFont)

}  // namespace Vestiquarion_macOS::platform
