/*
 * Provides the one shared NSNull object, which null() and the runtime's allocate both hand out.
 */
#include "Vestiquarion_macOS/platform/foundation/null.hpp"

#include "foundation/objects/class_object.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

constexpr runtime::ClassDescription kNSNull{
    .name = "NSNull",
    .superclass = "NSObject",
    .allocate = []() -> id { return NSNull::null(); },
};
PLATFORM_PUBLISH_CLASS(kNSNull);

}  // namespace

NSNull::~NSNull() = default;

Ref<NSNull> NSNull::null() {
  // The initialiser runs once even when threads race to it, and the object is made immortal before
  // the first Ref to it exists.
  static NSNull* const shared = [] {
    auto* instance = new NSNull();
    instance->makeImmortal();
    return instance;
  }();
  return Ref<NSNull>(shared);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSNull)

}  // namespace Vestiquarion_macOS::platform
