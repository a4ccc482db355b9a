#include "runtime/runtime_state.hpp"

#include <cassert>
#include <cstring>
#include <mutex>
#include <span>

// The linker gathers the published records of this shared object between these symbols.
extern "C" {
[[gnu::weak, gnu::visibility("hidden")]] extern const Vestiquarion_macOS::platform::runtime::ClassDescription* const
    __start_Vestiquarion_macOS_classes[];
[[gnu::weak, gnu::visibility("hidden")]] extern const Vestiquarion_macOS::platform::runtime::ClassDescription* const
    __stop_Vestiquarion_macOS_classes[];
[[gnu::weak, gnu::visibility("hidden")]] extern const Vestiquarion_macOS::platform::runtime::CategoryDescription* const
    __start_Vestiquarion_macOS_categories[];
[[gnu::weak, gnu::visibility("hidden")]] extern const Vestiquarion_macOS::platform::runtime::CategoryDescription* const
    __stop_Vestiquarion_macOS_categories[];
}

namespace Vestiquarion_macOS::platform {

namespace {

template <class T>
std::span<const T* const> section(const T* const* start, const T* const* stop) noexcept {
  if (start == nullptr || stop == nullptr) return {};
  return {start, stop};
}

// The published classes' tables take about 20 KiB of this (the debug assertion below fails the
// tests if they ever outgrow it); the rest is room for classes and methods made at run time before
// the heap is asked. Pages never touched cost no memory.
constexpr std::size_t kReservedBytes = std::size_t{64} << 10;
alignas(std::max_align_t) std::byte reservedStorage[kReservedBytes];
alignas(RuntimeState) std::byte stateStorage[sizeof(RuntimeState)];

// Makes room for one more element, growing as push_back would, so that the push_back after it
// cannot fail.
template <class Vector>
void roomForOneMore(Vector& vector) {
  if (vector.size() == vector.capacity()) vector.reserve(vector.empty() ? 4 : 2 * vector.capacity());
}

}  // namespace

RuntimeState& RuntimeState::instance() noexcept {
  // Never destroyed: classes outlive every object, including those released at exit.
  static RuntimeState* const state = new (stateStorage) RuntimeState();
  return *state;
}

RuntimeState::RuntimeState()
    : arena_(reservedStorage, kReservedBytes),
      classesByName_(runtime::ArenaAllocator<std::pair<const std::string_view, Class>>(arena_)) {
  loadPublishedClasses();
  loadPublishedCategories();
  assert(!arena_.spilled() && "the published classes no longer fit in the runtime's reserved storage");
}

Class RuntimeState::newClass(std::string_view name, bool isMeta) {
  void* memory = arena_.allocate(sizeof(objc_class), alignof(objc_class));
  auto* cls = new (memory) objc_class();
  cls->data_ = runtime::makeForever<ClassData>(arena_, arena_, name, isMeta);
  return cls;
}

Class RuntimeState::classNamed(std::string_view name) const noexcept {
  auto found = classesByName_.find(name);
  return found == classesByName_.end() || !data(found->second).registered ? nullptr : found->second;
}

Class RuntimeState::makeClassPair(Class superclass, std::string_view name, runtime::InstanceFactory factory) {
  if (classesByName_.contains(name)) return nullptr;
  Class cls = newClass(name, false);
  Class meta = newClass(name, true);
  ClassData& classData = data(cls);
  ClassData& metaData = data(meta);
  classData.superclass = superclass;
  classData.metaclass = meta;
  classData.factory = factory;
  if (superclass == nullptr) {
    // A root class: its metaclass inherits from the class itself, so class methods fall back to
    // the root's instance methods, and every metaclass is an instance of the root metaclass.
    metaData.superclass = cls;
    rootMetaclass_ = meta;
  } else {
    metaData.superclass = data(superclass).metaclass;
  }
  metaData.metaclass = rootMetaclass_;
  object_setClass(cls, meta);
  object_setClass(meta, rootMetaclass_);
  classesByName_.emplace(std::string_view(classData.name), cls);
  return cls;
}

void RuntimeState::registerClass(Class cls) {
  data(cls).registered = true;
  data(data(cls).metaclass).registered = true;
}

Method RuntimeState::findMethod(Class cls, SEL selector) noexcept {
  for (; cls != nullptr; cls = data(cls).superclass) {
    const auto& table = data(cls).methodsBySelector;
    if (auto found = table.find(selector); found != table.end()) return found->second;
  }
  return nullptr;
}

Method RuntimeState::addMethod(Class cls, const runtime::MethodDescription& description) {
  ClassData& classData = data(cls);
  const SEL selector = sel_registerName(description.selector);
  // Room first, so that a failure leaves the class as it was.
  roomForOneMore(classData.methods);
  auto* added = runtime::makeForever<objc_method>(
      arena_, objc_method{selector, runtime::ArenaString(description.types, runtime::ArenaAllocator<char>(arena_)),
                          description.invoke});
  classData.methodsBySelector[selector] = added;
  classData.methods.push_back(added);
  return added;
}

Property RuntimeState::addProperty(Class cls, const runtime::PropertyDescription& description) {
  ClassData& classData = data(cls);
  roomForOneMore(classData.properties);
  const runtime::ArenaAllocator<char> characters(arena_);
  auto* added = runtime::makeForever<objc_property>(
      arena_, objc_property{runtime::ArenaString(description.name, characters),
                            runtime::ArenaString(description.attributes, characters)});
  classData.properties.push_back(added);
  return added;
}

void RuntimeState::loadPublishedClasses() {
  auto published = section(__start_Vestiquarion_macOS_classes, __stop_Vestiquarion_macOS_classes);
  // A few dozen records: a search through them costs less than an index would, and allocates nothing.
  auto describedAs = [&](const char* name) -> const runtime::ClassDescription* {
    for (const auto* description : published) {
      if (std::strcmp(description->name, name) == 0) return description;
    }
    return nullptr;
  };

  // Superclasses first, whatever order the linker laid the records in.
  auto realize = [&](auto& self, const runtime::ClassDescription& description) -> Class {
    if (auto existing = classesByName_.find(description.name); existing != classesByName_.end()) {
      return existing->second;
    }
    Class superclass = nullptr;
    if (description.superclass != nullptr) {
      const auto* parent = describedAs(description.superclass);
      if (parent == nullptr) return nullptr;
      superclass = self(self, *parent);
      if (superclass == nullptr) return nullptr;
    }
    Class cls = makeClassPair(superclass, description.name, description.allocate);
    for (const auto& method : description.instanceMethods) addMethod(cls, method);
    for (const auto& method : description.classMethods) addMethod(data(cls).metaclass, method);
    for (const auto& property : description.properties) addProperty(cls, property);
    registerClass(cls);
    return cls;
  };
  for (const auto* description : published) realize(realize, *description);
}

void RuntimeState::loadPublishedCategories() {
  for (const auto* description : section(__start_Vestiquarion_macOS_categories, __stop_Vestiquarion_macOS_categories)) {
    Class cls = classNamed(description->className);
    if (cls == nullptr) continue;
    Class meta = data(cls).metaclass;
    // Several records may add to one category: they are the same category.
    auto& categories = data(cls).categories;
    objc_category* category = nullptr;
    for (objc_category* existing : categories) {
      if (existing->name == description->name) category = existing;
    }
    if (category == nullptr) {
      category = runtime::makeForever<objc_category>(arena_, arena_);
      category->name = description->name;
      categories.push_back(category);
    }
    for (const auto& method : description->instanceMethods) category->instanceMethods.push_back(addMethod(cls, method));
    for (const auto& method : description->classMethods) category->classMethods.push_back(addMethod(meta, method));
    for (const auto& property : description->properties) category->properties.push_back(addProperty(cls, property));
  }
}

}  // namespace Vestiquarion_macOS::platform
