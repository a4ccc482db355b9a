/*
 * Answers questions about classes, methods, properties and categories, and makes classes, methods
 * and instances at run time. The class tables belong to one RuntimeState, whose mutex is taken
 * shared for lookups in them and exclusively for changes. Null classes and handles give null,
 * empty or false results, except that class_getName gives "nil". A new class goes from
 * objc_allocateClassPair through class_addMethod to objc_registerClassPair, while
 * objc_lookUpOrRegisterClass makes and registers one in a single call.
 */
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

#include <mutex>

#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "runtime/runtime_state.hpp"

namespace Vestiquarion_macOS::platform {

namespace {

using Shared = std::shared_lock<std::shared_mutex>;
using Exclusive = std::unique_lock<std::shared_mutex>;

RuntimeState& state() noexcept { return RuntimeState::instance(); }
ClassData& data(Class cls) noexcept { return RuntimeState::data(cls); }

}  // namespace

Class objc_getClass(std::string_view name) {
  Shared lock(state().mutex());
  return state().classNamed(name);
}

Class objc_getMetaClass(std::string_view name) {
  Class cls = objc_getClass(name);
  return cls ? data(cls).metaclass : nullptr;
}

std::string_view class_getName(Class cls) noexcept { return cls ? std::string_view(data(cls).name) : "nil"; }

Class class_getSuperclass(Class cls) noexcept {
  if (cls == nullptr) return nullptr;
  Shared lock(state().mutex());
  return data(cls).superclass;
}

bool class_isMetaClass(Class cls) noexcept { return cls != nullptr && data(cls).isMeta; }

Class object_getClass(const NSObject* object) noexcept { return object ? object->getClass() : nullptr; }

Method class_getInstanceMethod(Class cls, SEL selector) {
  if (cls == nullptr) return nullptr;
  Shared lock(state().mutex());
  return RuntimeState::findMethod(cls, selector);
}

Method class_getClassMethod(Class cls, SEL selector) {
  if (cls == nullptr) return nullptr;
  Shared lock(state().mutex());
  // Class methods are looked up in the metaclass. A class that is already a metaclass is searched
  // itself, not its own metaclass.
  return RuntimeState::findMethod(data(cls).isMeta ? cls : data(cls).metaclass, selector);
}

// Answers for instances of cls; to ask about the class's own methods, pass its metaclass.
bool class_respondsToSelector(Class cls, SEL selector) { return class_getInstanceMethod(cls, selector) != nullptr; }

std::vector<Method> class_copyMethodList(Class cls) {
  std::vector<Method> methods;
  if (cls == nullptr) return methods;
  Shared lock(state().mutex());
  // Copies this class's own list without walking to the superclass. The result is a snapshot,
  // which methods added later do not change.
  methods.assign(data(cls).methods.begin(), data(cls).methods.end());
  return methods;
}

SEL method_getName(Method method) noexcept { return method ? method->name : nullptr; }

std::string_view method_getTypeEncoding(Method method) noexcept {
  return method ? std::string_view(method->types) : std::string_view();
}

Property class_getProperty(Class cls, std::string_view name) {
  if (cls == nullptr) return nullptr;
  Shared lock(state().mutex());
  // The superclass chain is not followed, so a caller that wants an inherited property has to walk
  // it.
  for (const objc_property* property : data(cls).properties) {
    if (property->name == name) return property;
  }
  return nullptr;
}

std::vector<Property> class_copyPropertyList(Class cls) {
  std::vector<Property> properties;
  if (cls == nullptr) return properties;
  Shared lock(state().mutex());
  properties.assign(data(cls).properties.begin(), data(cls).properties.end());
  return properties;
}

std::string_view property_getName(Property property) noexcept {
  return property ? std::string_view(property->name) : std::string_view();
}

std::string_view property_getAttributes(Property property) noexcept {
  return property ? std::string_view(property->attributes) : std::string_view();
}

std::vector<Category> class_copyCategoryList(Class cls) {
  std::vector<Category> categories;
  if (cls == nullptr) return categories;
  Shared lock(state().mutex());
  categories.assign(data(cls).categories.begin(), data(cls).categories.end());
  return categories;
}

Category class_getCategory(Class cls, std::string_view name) {
  // Searches a copy, so the lock is no longer held while names are compared. For a null class the
  // copy is empty and the result null.
  for (Category category : class_copyCategoryList(cls)) {
    if (category->name == name) return category;
  }
  return nullptr;
}

std::string_view category_getName(Category category) noexcept {
  return category ? std::string_view(category->name) : std::string_view();
}

std::vector<Method> category_copyInstanceMethodList(Category category) {
  if (category == nullptr) return {};
  return {category->instanceMethods.begin(), category->instanceMethods.end()};
}

std::vector<Method> category_copyClassMethodList(Category category) {
  if (category == nullptr) return {};
  return {category->classMethods.begin(), category->classMethods.end()};
}

std::vector<Property> category_copyPropertyList(Category category) {
  if (category == nullptr) return {};
  return {category->properties.begin(), category->properties.end()};
}

id class_createInstance(Class cls) {
  if (cls == nullptr || data(cls).isMeta) return nullptr;
  runtime::InstanceFactory factory = nullptr;
  {
    Shared lock(state().mutex());
    // Takes the factory of the nearest class that has one, starting with cls. An inherited factory
    // makes an instance of the ancestor, which is given the class asked for further down.
    for (Class candidate = cls; candidate != nullptr && factory == nullptr; candidate = data(candidate).superclass) {
      factory = data(candidate).factory;
    }
  }
  if (factory == nullptr) return nullptr;
  // Runs after the lock is released, so a factory may call back into the runtime: a thread that
  // locks a shared_mutex it already holds has undefined behaviour.
  id object = factory();
  if (object && object->getClass() != cls) {
    // A factory that hands back a shared instance (NSNull's one object) cannot make an instance of
    // a subclass: giving that instance the subclass would change it for every holder.
    if (!object->isUniquelyReferenced()) return nullptr;
    object_setClass(object.get(), cls);
  }
  return object;
}

namespace {

// Class names are printed as text (descriptions, klassName), so they must be well-formed UTF-8.
bool isClassName(std::string_view name) noexcept { return !name.empty() && utf8::isWellFormed(name); }

}  // namespace

// Makes the class without registering it; objc_registerClassPair is the separate step for that. A
// null superclass is refused, so no root class can be made here.
Class objc_allocateClassPair(Class superclass, std::string_view name) {
  if (superclass == nullptr || !isClassName(name)) return nullptr;
  Exclusive lock(state().mutex());
  return state().makeClassPair(superclass, name, nullptr);
}

// An existing class of that name is returned whatever its superclass is; the superclass given
// matters only when a class is made.
Class objc_lookUpOrRegisterClass(Class superclass, std::string_view name) {
  if (superclass == nullptr || !isClassName(name)) return nullptr;
  {
    // A class that exists already is found under the shared lock, so callers do not hold each
    // other up. The block ends that lock before the exclusive one is taken, since a shared_mutex
    // cannot be upgraded and the thread would wait for itself.
    Shared lock(state().mutex());
    if (Class existing = state().classNamed(name)) return existing;
  }
  // Looked up again under the write lock: another thread may have made it in between.
  Exclusive lock(state().mutex());
  if (Class existing = state().classNamed(name)) return existing;
  Class made = state().makeClassPair(superclass, name, nullptr);
  // Registered under the same hold of the lock as the second lookup, so threads that ask for one
  // new name at once get the same class.
  if (made != nullptr) state().registerClass(made);
  return made;
}

void objc_registerClassPair(Class cls) {
  if (cls == nullptr) return;
  Exclusive lock(state().mutex());
  state().registerClass(cls);
}

bool class_addMethod(Class cls, const runtime::MethodDescription& method) {
  if (cls == nullptr || method.selector == nullptr || method.types == nullptr || method.invoke == nullptr) {
    return false;
  }
  SEL selector = sel_registerName(method.selector);
  Exclusive lock(state().mutex());
  // A method the class already has is kept, not replaced. Only the class's own table is checked,
  // so an inherited method does not stop the subclass from adding its own.
  if (data(cls).methodsBySelector.contains(selector)) return false;
  state().addMethod(cls, method);
  return true;
}

}  // namespace Vestiquarion_macOS::platform
