#include "Vestiquarion_macOS/platform/foundation/opaque.hpp"

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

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
  Class cls = objc_lookUpOrRegisterClass(classObject(), name);
  // A C++ type may share its name with a class of another kind (a type of the caller's named
  // NSString): its values stay OpaqueValues.
  for (Class ancestor = cls; ancestor != nullptr; ancestor = class_getSuperclass(ancestor)) {
    if (ancestor == classObject()) return cls;
  }
  return classObject();
}

PLATFORM_DEFINE_CLASS_OBJECT(OpaqueValue)

}  // namespace Vestiquarion_macOS::platform
