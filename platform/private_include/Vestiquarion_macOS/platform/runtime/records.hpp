#pragma once

// Classes and categories as constant data. A source file describes a class or a category with these
// records and publishes it with PLATFORM_PUBLISH_CLASS or PLATFORM_PUBLISH_CATEGORY; the records land
// in two sections of the shared object, which the runtime reads on its first use. Nothing runs when
// the library is loaded.

#include <span>

#include "Vestiquarion_macOS/platform/runtime/method.hpp"

namespace Vestiquarion_macOS::platform::runtime {

// Makes a new instance for `alloc`; null means the superclass's factory serves.
using InstanceFactory = id (*)();

struct ClassDescription {
  const char* name;
  const char* superclass;  // null for a root class
  InstanceFactory allocate;
  std::span<const MethodDescription> instanceMethods{};
  std::span<const MethodDescription> classMethods{};
  std::span<const PropertyDescription> properties{};
};

struct CategoryDescription {
  const char* className;
  const char* name;
  std::span<const MethodDescription> instanceMethods{};
  std::span<const MethodDescription> classMethods{};
  std::span<const PropertyDescription> properties{};
};

}  // namespace Vestiquarion_macOS::platform::runtime

#define PLATFORM_RUNTIME_CONCAT_(a, b) a##b
#define PLATFORM_RUNTIME_CONCAT(a, b) PLATFORM_RUNTIME_CONCAT_(a, b)

// Publishes a ClassDescription (a constexpr object) to the runtime of this shared object.
#define PLATFORM_PUBLISH_CLASS(description)                                                                         \
  [[gnu::used, gnu::section("Vestiquarion_macOS_classes")]] static constexpr const ::Vestiquarion_macOS::platform:: \
      runtime::ClassDescription*                                                                                    \
      PLATFORM_RUNTIME_CONCAT(platformPublishedClass_, __COUNTER__) = &(description)

// Publishes a CategoryDescription (a constexpr object) to the runtime of this shared object.
#define PLATFORM_PUBLISH_CATEGORY(description)                                                                         \
  [[gnu::used, gnu::section("Vestiquarion_macOS_categories")]] static constexpr const ::Vestiquarion_macOS::platform:: \
      runtime::CategoryDescription*                                                                                    \
      PLATFORM_RUNTIME_CONCAT(platformPublishedCategory_, __COUNTER__) = &(description)
