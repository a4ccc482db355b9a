/*
 * Implements NSArray over items_, a view of the elements that normally covers the vector objects_.
 * Reading and comparing go through the view, while construction fills the vector and then points
 * the view at it. The runtime tables expose count and objectAtIndex: by forwarding to the C++
 * methods. Printing is left to the shared collection printer, and comparison uses NestedComparison
 * to cope with nested collections.
 */
#include "Vestiquarion_macOS/platform/foundation/array.hpp"

#include <memory>
#include <new>

#include "foundation/objects/class_object.hpp"
#include "foundation/collections/collection_description.hpp"
#include "foundation/collections/collection_equality.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

unsigned long long countImplementation(Ref<NSArray> self, SEL) { return self->count(); }
id objectAtIndexImplementation(Ref<NSArray> self, SEL, unsigned long long index) {
  return self->objectAtIndex(index);
}

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&countImplementation>("count"),
    runtime::method<&objectAtIndexImplementation>("objectAtIndex:"),
};
constexpr runtime::ClassDescription kNSArray{
    .name = "NSArray",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSArray>(); },
    .instanceMethods = kInstanceMethods,
};
PLATFORM_PUBLISH_CLASS(kNSArray);

}  // namespace

NSArray::NSArray(std::vector<id> objects) : objects_(std::move(objects)) {
  for (id& object : objects_) {
    // Null entries are stored as NSNull, so a null from objectAtIndex on an array built here means
    // the index was out of range.
    if (!object) object = NSNull::null();
  }
  // The view borrows the vector's storage, so a later reallocation of objects_ would leave items_
  // dangling.
  items_ = objects_;
}

NSArray::~NSArray() {
  // When the view covers objects_, the vector destroys the elements itself, and doing it here too
  // would release them twice. Elements living elsewhere are destroyed here, without freeing their
  // storage.
  if (items_.data() != objects_.data()) std::destroy(items_.begin(), items_.end());
}

Ref<NSArray> NSArray::array() { return make<NSArray>(); }
Ref<NSArray> NSArray::arrayWithObjects(std::initializer_list<id> objects) {
  return make<NSArray>(std::vector<id>(objects));
}
Ref<NSArray> NSArray::arrayWithArray(std::vector<id> objects) { return make<NSArray>(std::move(objects)); }

id NSArray::objectAtIndex(std::size_t index) const noexcept {
  return index < items_.size() ? items_[index] : nullptr;
}

std::string NSArray::description() const {
  return internal::collectionDescription(this);
}

bool NSArray::isEqual(const NSObject* other) const noexcept {
  const auto* array = dynamic_cast<const NSArray*>(other);
  // Equal counts are settled first, because the loop below indexes both arrays with one bound.
  if (array == nullptr || array->count() != count()) return false;
  if (array == this) return true;
  internal::NestedComparison step(this, array);
  // A decision already made for this pair ends the comparison before its elements are visited;
  // otherwise both outcomes of the loop are reported through finish.
  if (step.decided()) return *step.decided();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!ObjectEqual{}(items_[i], array->items_[i])) return step.finish(false);
  }
  return step.finish(true);
}

PLATFORM_DEFINE_CLASS_OBJECT(NSArray)

}  // namespace Vestiquarion_macOS::platform
