#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <any>
#include <string>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/object.hpp"
#include "Vestiquarion_macOS/platform/foundation/value_traits.hpp"
#include "Vestiquarion_macOS/platform/foundation/type_name.hpp"

namespace Vestiquarion_macOS::platform {

// A C++ value of a kind the platform has no class for, carried as an object. Its runtime class is
// named after the value's C++ type (made on first use, a subclass of OpaqueValue), and its
// description is the value's `operator<<` text (repaired to well-formed UTF-8) where it has one,
// otherwise that type name.
class VESTIQUARION_PLATFORM_EXPORT OpaqueValue : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "OpaqueValue";
  // Writes the description of a value held.
  using Describer = std::string (*)(const std::any&);

  // The value, described by `describer`.
  OpaqueValue(std::any value, Describer describer) noexcept
      : value_(std::move(value)), describer_(describer) {}

  // The value held.
  [[nodiscard]] const std::any& value() const noexcept { return value_; }
  [[nodiscard]] std::string description() const override { return describer_(value_); }

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;
  // The runtime class for values of the named C++ type, made on first use.
  [[nodiscard]] static Class classForTypeName(const std::string& name);

 protected:
  ~OpaqueValue() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  std::any value_;
  Describer describer_;
};

// The value carried as an OpaqueValue of its own runtime class, described by its operator<< where
// it has one.
template <class T>
[[nodiscard]] Ref<OpaqueValue> makeOpaqueValue(T value) {
  auto describer = [](const std::any& stored) -> std::string {
    if constexpr (Streamable<T>) {
      return streamedText(std::any_cast<const T&>(stored));
    } else {
      return typeName<T>();
    }
  };
  auto object = make<OpaqueValue>(std::any(std::move(value)), +describer);
  object_setClass(object.get(), OpaqueValue::classForTypeName(typeName<T>()));
  return object;
}

}  // namespace Vestiquarion_macOS::platform
