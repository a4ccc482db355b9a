#pragma once

#include "Vestiquarion_macOS/platform/runtime/class.hpp"

// Defines Type::classObject() (the runtime class named Type, looked up once) and the override of
// naturalClass() that answers it for objects of the C++ type.
#define PLATFORM_DEFINE_CLASS_OBJECT(Type)                                                                         \
  ::Vestiquarion_macOS::platform::Class Type::classObject() noexcept {                                             \
    static const ::Vestiquarion_macOS::platform::Class cls = ::Vestiquarion_macOS::platform::objc_getClass(#Type); \
    return cls;                                                                                                    \
  }                                                                                                                \
  ::Vestiquarion_macOS::platform::Class Type::naturalClass() const noexcept { return classObject(); }
