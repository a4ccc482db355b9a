#include "runtime/runtime_state.hpp"

#include <mutex>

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

}  // namespace

RuntimeState& RuntimeState::instance() {
  // Never destroyed: classes outlive every object, including those released at exit.
  static RuntimeState* const state = new RuntimeState();
  return *state;
}

RuntimeState::RuntimeState() {
  loadPublishedClasses();
  loadPublishedCategories();
}

Class RuntimeState::newClass(std::string_view name, bool isMeta) {
  auto* cls = new objc_class();
  cls->data_ = new ClassData();
  cls->data_->name = std::string(name);
  cls->data_->isMeta = isMeta;
  return cls;
}

Class RuntimeState::classNamed(std::string_view name) const {
  auto found = classesByName_.find(std::string(name));
  return found == classesByName_.end() || !data(found->second).registered ? nullptr : found->second;
}

Class RuntimeState::makeClassPair(Class superclass, std::string_view name, runtime::InstanceFactory factory) {
  if (classesByName_.contains(std::string(name))) return nullptr;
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
  classesByName_.emplace(std::string(name), cls);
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
  auto method = std::make_unique<objc_method>(
      objc_method{sel_registerName(description.selector), description.types, description.invoke});
  const objc_method* added = method.get();
  classData.methodsBySelector[added->name] = added;
  classData.methods.push_back(std::move(method));
  return added;
}

Property RuntimeState::addProperty(Class cls, const runtime::PropertyDescription& description) {
  auto property = std::make_unique<objc_property>(objc_property{description.name, description.attributes});
  const objc_property* added = property.get();
  data(cls).properties.push_back(std::move(property));
  return added;
}

void RuntimeState::loadPublishedClasses() {
  auto published = section(__start_Vestiquarion_macOS_classes, __stop_Vestiquarion_macOS_classes);
  std::unordered_map<std::string_view, const runtime::ClassDescription*> byName;
  for (const auto* description : published) byName.emplace(description->name, description);

  // Superclasses first, whatever order the linker laid the records in.
  auto realize = [&](auto& self, const runtime::ClassDescription& description) -> Class {
    if (auto existing = classesByName_.find(description.name); existing != classesByName_.end()) {
      return existing->second;
    }
    Class superclass = nullptr;
    if (description.superclass != nullptr) {
      auto parent = byName.find(description.superclass);
      if (parent == byName.end()) return nullptr;
      superclass = self(self, *parent->second);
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
    for (auto& existing : categories) {
      if (existing->name == description->name) category = existing.get();
    }
    if (category == nullptr) {
      categories.push_back(std::make_unique<objc_category>());
      category = categories.back().get();
      category->name = description->name;
    }
    for (const auto& method : description->instanceMethods) category->instanceMethods.push_back(addMethod(cls, method));
    for (const auto& method : description->classMethods) category->classMethods.push_back(addMethod(meta, method));
    for (const auto& property : description->properties) category->properties.push_back(addProperty(cls, property));
  }
}

}  // namespace Vestiquarion_macOS::platform
