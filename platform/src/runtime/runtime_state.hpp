#pragma once

// The runtime's tables. One instance per process, made on first use from the classes and categories
// that this shared object publishes; later changes (classes made at run time) take the write lock.
// Everything in them lives in the state's ReservedArena and as long as the process.

#include <shared_mutex>
#include <string_view>

#include "Vestiquarion_macOS/platform/runtime/class.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"
#include "runtime/reserved_arena.hpp"

namespace Vestiquarion_macOS::platform {

struct objc_method {
  SEL name;
  runtime::ArenaString types;
  runtime::Invoker invoke;
};

struct objc_property {
  runtime::ArenaString name;
  runtime::ArenaString attributes;
};

struct objc_category {
  explicit objc_category(runtime::ReservedArena& arena)
      : name(runtime::ArenaAllocator<char>(arena)),
        instanceMethods(runtime::ArenaAllocator<Method>(arena)),
        classMethods(runtime::ArenaAllocator<Method>(arena)),
        properties(runtime::ArenaAllocator<Property>(arena)) {}

  runtime::ArenaString name;
  runtime::ArenaVector<Method> instanceMethods;
  runtime::ArenaVector<Method> classMethods;
  runtime::ArenaVector<Property> properties;
};

struct ClassData {
  ClassData(runtime::ReservedArena& arena, std::string_view className, bool meta)
      : name(className, runtime::ArenaAllocator<char>(arena)),
        isMeta(meta),
        methods(runtime::ArenaAllocator<objc_method*>(arena)),
        methodsBySelector(runtime::ArenaAllocator<std::pair<const SEL, const objc_method*>>(arena)),
        properties(runtime::ArenaAllocator<objc_property*>(arena)),
        categories(runtime::ArenaAllocator<objc_category*>(arena)) {}

  runtime::ArenaString name;
  Class superclass = nullptr;
  Class metaclass = nullptr;  // for a metaclass: the root metaclass
  bool isMeta = false;
  bool registered = false;
  runtime::InstanceFactory factory = nullptr;
  runtime::ArenaVector<objc_method*> methods;
  runtime::ArenaMap<SEL, const objc_method*> methodsBySelector;
  runtime::ArenaVector<objc_property*> properties;
  runtime::ArenaVector<objc_category*> categories;
};

class RuntimeState {
 public:
  // Made on first use; building it allocates nothing (the published tables fit in the reserved
  // storage), so it cannot fail.
  [[nodiscard]] static RuntimeState& instance() noexcept;

  [[nodiscard]] std::shared_mutex& mutex() noexcept { return mutex_; }

  // These expect the caller to hold the lock (shared for lookups, exclusive for changes).
  [[nodiscard]] Class classNamed(std::string_view name) const noexcept;
  [[nodiscard]] static ClassData& data(Class cls) noexcept { return *cls->data_; }
  [[nodiscard]] static Method findMethod(Class cls, SEL selector) noexcept;
  [[nodiscard]] Class makeClassPair(Class superclass, std::string_view name, runtime::InstanceFactory factory);
  void registerClass(Class cls);
  Method addMethod(Class cls, const runtime::MethodDescription& method);
  Property addProperty(Class cls, const runtime::PropertyDescription& property);

 private:
  RuntimeState();
  void loadPublishedClasses();
  void loadPublishedCategories();
  [[nodiscard]] Class newClass(std::string_view name, bool isMeta);

  std::shared_mutex mutex_;
  runtime::ReservedArena arena_;
  // Keyed by views of the classes' own names.
  runtime::ArenaMap<std::string_view, Class> classesByName_;
  Class rootMetaclass_ = nullptr;
};

}  // namespace Vestiquarion_macOS::platform
