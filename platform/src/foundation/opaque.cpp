#include "platform/foundation/opaque.hpp"

#include "foundation/class_object.hpp"
#include "platform/runtime/records.hpp"

namespace platform {

namespace {

constexpr runtime::ClassDescription kOpaqueValue{
    .name = "OpaqueValue",
    .superclass = "NSObject",
    .allocate = nullptr,
};
PLATFORM_PUBLISH_CLASS(kOpaqueValue);

}  // namespace

OpaqueValue::~OpaqueValue() = default;

Class OpaqueValue::classForTypeName(const std::string& name) {
  if (Class existing = objc_getClass(name)) return existing;
  // Two threads may race to make the class: the loser's attempt is refused and it looks again.
  if (Class made = objc_allocateClassPair(classObject(), name)) {
    objc_registerClassPair(made);
    return made;
  }
  Class registered = objc_getClass(name);
  return registered ? registered : classObject();
}

PLATFORM_DEFINE_CLASS_OBJECT(OpaqueValue)

}  // namespace platform
