#pragma once

// The runtime's tables. One instance per process, made on first use from the classes and categories
// that this shared object publishes; later changes (classes made at run time) take the write lock.

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Vestiquarion_macOS/platform/runtime/class.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

struct objc_method {
  SEL name;
  std::string types;
  runtime::Invoker invoke;
};

struct objc_property {
  std::string name;
  std::string attributes;
};

struct objc_category {
  std::string name;
  std::vector<Method> instanceMethods;
  std::vector<Method> classMethods;
  std::vector<Property> properties;
};

struct ClassData {
  std::string name;
  Class superclass = nullptr;
  Class metaclass = nullptr;  // for a metaclass: the root metaclass
  bool isMeta = false;
  bool registered = false;
  runtime::InstanceFactory factory = nullptr;
  std::vector<std::unique_ptr<objc_method>> methods;
  std::unordered_map<SEL, const objc_method*> methodsBySelector;
  std::vector<std::unique_ptr<objc_property>> properties;
  std::vector<std::unique_ptr<objc_category>> categories;
};

class RuntimeState {
 public:
  [[nodiscard]] static RuntimeState& instance();

  [[nodiscard]] std::shared_mutex& mutex() noexcept { return mutex_; }

  // These expect the caller to hold the lock (shared for lookups, exclusive for changes).
  [[nodiscard]] Class classNamed(std::string_view name) const;
  [[nodiscard]] static ClassData& data(Class cls) noexcept { return *cls->data_; }
  [[nodiscard]] static Method findMethod(Class cls, SEL selector) noexcept;
  [[nodiscard]] Class makeClassPair(Class superclass, std::string_view name, runtime::InstanceFactory factory);
  void registerClass(Class cls);
  static Method addMethod(Class cls, const runtime::MethodDescription& method);
  static Property addProperty(Class cls, const runtime::PropertyDescription& property);

 private:
  RuntimeState();
  void loadPublishedClasses();
  void loadPublishedCategories();
  [[nodiscard]] static Class newClass(std::string_view name, bool isMeta);

  std::shared_mutex mutex_;
  std::unordered_map<std::string, Class> classesByName_;
  Class rootMetaclass_ = nullptr;
};

}  // namespace Vestiquarion_macOS::platform
