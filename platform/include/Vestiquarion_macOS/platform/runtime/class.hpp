#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// The object runtime: classes and metaclasses, methods, declared properties and categories, looked up
// by name. Every function here is thread-safe. The classes and categories that the shared object
// publishes are read in once, on the runtime's first use.

#include <string>
#include <string_view>
#include <vector>

#include "Vestiquarion_macOS/platform/export.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/runtime/method.hpp"
#include "Vestiquarion_macOS/platform/runtime/objc_class.hpp"
#include "Vestiquarion_macOS/platform/runtime/selector.hpp"

namespace Vestiquarion_macOS::platform {

struct objc_method;
struct objc_property;
struct objc_category;
// A method, a declared property and a category of a class, as the runtime hands them out.
using Method = const objc_method*;
using Property = const objc_property*;
using Category = const objc_category*;


// The class of that name, or null.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Class objc_getClass(std::string_view name);
// The metaclass of the class of that name, or null.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Class objc_getMetaClass(std::string_view name);

// The class's name as the runtime prints it (a metaclass has its class's name).
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string_view class_getName(Class cls) noexcept;
// The superclass, or null for a root class. The root metaclass's superclass is the root class.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Class class_getSuperclass(Class cls) noexcept;
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT bool class_isMetaClass(Class cls) noexcept;
// The class of an object: for a class, its metaclass. Null for nil.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Class object_getClass(const NSObject* object) noexcept;

// The method a message to an instance (or, for class methods, to the class) would run, searching
// superclasses; null when there is none.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Method class_getInstanceMethod(Class cls, SEL selector);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Method class_getClassMethod(Class cls, SEL selector);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT bool class_respondsToSelector(Class cls, SEL selector);

// The class's own methods (not its superclasses'), in the order they were given: the class's own
// list first, then each category's.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::vector<Method> class_copyMethodList(Class cls);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT SEL method_getName(Method method) noexcept;
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string_view method_getTypeEncoding(Method method) noexcept;

// Declared properties of the class itself (not its superclasses').
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Property class_getProperty(Class cls, std::string_view name);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::vector<Property> class_copyPropertyList(Class cls);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string_view property_getName(Property property) noexcept;
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string_view property_getAttributes(Property property) noexcept;

// The categories attached to the class, in the order they were attached, and what each adds.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::vector<Category> class_copyCategoryList(Class cls);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Category class_getCategory(Class cls, std::string_view name);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::string_view category_getName(Category category) noexcept;
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::vector<Method> category_copyInstanceMethodList(Category category);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::vector<Method> category_copyClassMethodList(Category category);
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT std::vector<Property> category_copyPropertyList(Category category);

// A new instance of the class, made by the nearest class (itself or a superclass) that knows how,
// and of the given class; nil for a metaclass or a class that cannot make instances. A class whose
// nearest factory hands back a shared instance (a subclass of NSNull) cannot make instances either:
// that instance keeps its class. This is what `alloc` does.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT id class_createInstance(Class cls);

// Makes a subclass at run time; null when the name is taken, empty or not well-formed UTF-8, or the
// superclass is null. Its instances are allocated as the superclass's are. Add methods, then
// register it to make it known by name.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Class objc_allocateClassPair(Class superclass, std::string_view name);
VESTIQUARION_PLATFORM_EXPORT void objc_registerClassPair(Class cls);

// The registered class of that name; when there is none, a subclass of `superclass` with no methods
// of its own, made and registered in one step, so that threads asking at the same time all get the
// same class. Null for a name that objc_allocateClassPair refuses, or one whose class pair is made
// but not yet registered.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Class objc_lookUpOrRegisterClass(Class superclass, std::string_view name);

// Adds a method to the class (to its metaclass for a class method). False, and nothing changes, when
// the class itself already has a method of that name: overriding a superclass's method is fine.
// Usage: class_addMethod(cls, runtime::method<&myInit>("initWithRgb:alpha:")), where myInit is a
// function at namespace scope (a template argument needs one with linkage).
VESTIQUARION_PLATFORM_EXPORT bool class_addMethod(Class cls, const runtime::MethodDescription& method);

}  // namespace Vestiquarion_macOS::platform
