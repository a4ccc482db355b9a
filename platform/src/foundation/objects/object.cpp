#include "Vestiquarion_macOS/platform/foundation/object.hpp"

#include <charconv>
#include <vector>

#include "foundation/objects/class_object.hpp"
#include "foundation/objects/object_chunks.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

// While an object is being destroyed on this thread, the objects whose last reference its
// destructor drops wait here instead of being destroyed inside it, so that a deep tree is released
// in a loop rather than by recursion.
struct Destruction {
  std::vector<const NSObject*> pending;
  internal::ChunkReleases chunkReleases;
};

// Read for every object that dies: initial-exec, so that reading it is one load rather than a call
// into the dynamic linker (the word it takes fits the static TLS room kept for loaded libraries).
[[gnu::tls_model("initial-exec")]] thread_local Destruction* currentDestruction = nullptr;

}  // namespace

void NSObject::destroy(const NSObject* object) noexcept {
  if (currentDestruction != nullptr) {
    currentDestruction->pending.push_back(object);
    return;
  }
  Destruction destruction;
  auto dispose = [&destruction](const NSObject* dying) {
    const std::uintptr_t storage = dying->classAndStorage_ & kStorageBits;
    if (storage == 0) {
      delete dying;
      return;
    }
    dying->~NSObject();
    if (storage == kAllocatedAlone) {
      ::operator delete(const_cast<NSObject*>(dying));
    } else {
      // Placed objects are destroyed in place; their chunks hear of it in batches.
      destruction.chunkReleases.add(dying);
    }
  };
  currentDestruction = &destruction;
  dispose(object);
  while (!destruction.pending.empty()) {
    const NSObject* next = destruction.pending.back();
    destruction.pending.pop_back();
    dispose(next);
  }
  currentDestruction = nullptr;
}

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
