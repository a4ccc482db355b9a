/*
 * Keeps a set as a plain vector in order of first appearance, with uniqueness enforced while it is
 * built. Construction and lookup share one linear scan by object equality, so building takes
 * quadratic time in the number of objects. A duplicate is dropped in favour of the member already
 * held.
 */
#include "Vestiquarion_macOS/platform/foundation/set.hpp"

#include <algorithm>

#include "foundation/objects/class_object.hpp"
#include "foundation/collections/collection_description.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

constexpr runtime::ClassDescription kNSSet{
    .name = "NSSet",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSSet>(); },
};
PLATFORM_PUBLISH_CLASS(kNSSet);

}  // namespace

NSSet::NSSet(std::vector<id> objects) {
  for (id& object : objects) {
    // Substituted before the duplicate test, so that several nulls end up as one member: {a, null,
    // a, null} becomes {a, NSNull}.
    if (!object) object = NSNull::null();
    if (!containsObject(object)) objects_.push_back(std::move(object));
  }
}
NSSet::~NSSet() = default;

Ref<NSSet> NSSet::setWithArray(std::vector<id> objects) { return make<NSSet>(std::move(objects)); }

bool NSSet::containsObject(const id& object) const noexcept {
  return std::any_of(objects_.begin(), objects_.end(), [&](const id& member) { return ObjectEqual{}(member, object); });
}

std::string NSSet::description() const {
  return internal::collectionDescription(this);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSSet)

}  // namespace Vestiquarion_macOS::platform
