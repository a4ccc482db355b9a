#include "Vestiquarion_macOS/platform/foundation/object.hpp"

#include <charconv>

#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"
#include "foundation/objects/class_object.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

id allocImplementation(Class self, SEL) { return class_createInstance(self); }

id initImplementation(id self, SEL) { return self; }

Ref<NSString> descriptionImplementation(id self, SEL) { return NSString::stringWithUTF8String(self->description()); }

bool isEqualImplementation(id self, SEL, id other) { return self->isEqual(other.get()); }

unsigned long long hashImplementation(id self, SEL) { return self->hash(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&initImplementation>("init"),
    runtime::method<&descriptionImplementation>("description"),
    runtime::method<&isEqualImplementation>("isEqual:"),
    runtime::method<&hashImplementation>("hash"),
};
constexpr runtime::MethodDescription kClassMethods[] = {
    runtime::method<&allocImplementation>("alloc"),
};
constexpr runtime::ClassDescription kNSObject{
    .name = "NSObject",
    .superclass = nullptr,
    .allocate = [] { return make<NSObject>(); },
    .instanceMethods = kInstanceMethods,
    .classMethods = kClassMethods,
};
PLATFORM_PUBLISH_CLASS(kNSObject);

}  // namespace

NSObject::~NSObject() = default;

Class NSObject::getClass() const noexcept {
  const auto given = reinterpret_cast<Class>(classAndStorage_ & ~kStorageBits);
  return given != nullptr ? given : naturalClass();
}

bool NSObject::isKindOfClass(Class cls) const noexcept {
  for (Class candidate = getClass(); candidate != nullptr; candidate = class_getSuperclass(candidate)) {
    if (candidate == cls) return true;
  }
  return false;
}

bool NSObject::respondsToSelector(std::string_view selector) const {
  return class_respondsToSelector(getClass(), sel_registerName(selector));
}

std::string NSObject::description() const {
  char address[2 + 2 * sizeof(void*)] = "0x";
  auto end = std::to_chars(address + 2, address + sizeof address, reinterpret_cast<std::uintptr_t>(this), 16).ptr;
  std::string text = "<";
  text += class_getName(getClass());
  text += ": ";
  text.append(address, end);
  text += '>';
  return text;
}

bool NSObject::isEqual(const NSObject* other) const noexcept { return this == other; }

std::size_t NSObject::hash() const noexcept { return reinterpret_cast<std::uintptr_t>(this); }

PLATFORM_DEFINE_CLASS_OBJECT(NSObject)

void object_setClass(NSObject* object, Class cls) noexcept {
  if (object != nullptr) {
    object->classAndStorage_ =
        reinterpret_cast<std::uintptr_t>(cls) | (object->classAndStorage_ & NSObject::kStorageBits);
  }
}

}  // namespace Vestiquarion_macOS::platform
