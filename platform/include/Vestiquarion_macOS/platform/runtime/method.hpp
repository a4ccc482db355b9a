#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Methods as the runtime holds them: a selector, a type encoding derived from the implementing
// function's signature, and an invoker that calls the function with arguments in their canonical
// form (objects as `id`). Because the encoding comes from the same signature as the invoker, a call
// whose encoding matches can never reach a function through the wrong type.

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Vestiquarion_macOS/platform/runtime/encoding.hpp"
#include "Vestiquarion_macOS/platform/runtime/objc_class.hpp"

namespace Vestiquarion_macOS::platform::runtime {

// Calls an implementation: `arguments` points at the receiver (an `id`), the selector (a `SEL`) and
// each further argument in its canonical type; a result is emplaced into the
// `std::optional<Canonical<R>>` that `result` points at.
using Invoker = void (*)(void* result, void* const* arguments);

template <class F>
struct MethodTraits;

// The parts of an implementation `R f(Self, SEL, A...)` and its type encoding.
template <class R, class Self, class... A>
struct MethodTraits<R (*)(Self, SEL, A...)> {
  // The result, receiver and argument types, and the method's type encoding.
  using Result = R;
  using Receiver = Self;
  using Arguments = std::tuple<A...>;
  static constexpr TypeString encoding = methodEncoding<R, A...>();
};
template <class R, class Self, class... A>
struct MethodTraits<R (*)(Self, SEL, A...) noexcept> : MethodTraits<R (*)(Self, SEL, A...)> {};

// A canonical value as the type the implementing function declares.
template <class Declared>
[[nodiscard]] Declared fromCanonical(const Canonical<Declared>& value) {
  using T = Plain<Declared>;
  if constexpr (std::is_same_v<T, id>) {
    return value;
  } else if constexpr (std::is_same_v<T, Class> && std::is_same_v<Canonical<Declared>, id>) {
    return dynamic_cast<Class>(value.get());
  } else if constexpr (requires { typename T::element_type; }) {
    return ref_cast<typename T::element_type>(value);
  } else {
    return value;
  }
}

// The receiver arrives as an `id` whether it is an object or a class.
template <class Self>
[[nodiscard]] Self receiverAs(const id& self) {
  if constexpr (std::is_same_v<Plain<Self>, Class>) {
    return dynamic_cast<Class>(self.get());
  } else {
    return fromCanonical<Self>(self);
  }
}

// The invoker of the implementation F: unpacks the arguments, calls F, stores its result.
template <auto F>
void invoke(void* result, void* const* arguments) {
  using Traits = MethodTraits<decltype(F)>;
  using R = typename Traits::Result;
  using Arguments = typename Traits::Arguments;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto call = [&]() -> R {
      return F(receiverAs<typename Traits::Receiver>(*static_cast<const id*>(arguments[0])),
               *static_cast<const SEL*>(arguments[1]),
               fromCanonical<std::tuple_element_t<I, Arguments>>(
                   *static_cast<const Canonical<std::tuple_element_t<I, Arguments>>*>(arguments[2 + I]))...);
    };
    if constexpr (std::is_void_v<R>) {
      call();
    } else {
      static_cast<std::optional<Canonical<R>>*>(result)->emplace(call());
    }
  }(std::make_index_sequence<std::tuple_size_v<Arguments>>{});
}

// The type encoding of the implementation F.
template <auto F>
inline constexpr TypeString encodingOf = MethodTraits<decltype(F)>::encoding;

// A method as constant data: its selector, its type encoding and its invoker.
struct MethodDescription {
  // The selector's name, the type encoding and the invoker.
  const char* selector;
  const char* types;
  Invoker invoke;
};

// Describes the implementation F under a selector. F has the form `R f(Self, SEL, A...)` where Self
// is `id`, a `Ref<T>` or `Class`, and every type is one the runtime can encode.
// Usage: static constexpr MethodDescription m = method<&quotedImp>("quoted"), where quotedImp is a
// function at namespace scope (a template argument needs one with linkage).
template <auto F>
[[nodiscard]] constexpr MethodDescription method(const char* selector) {
  return {selector, encodingOf<F>.c_str(), &invoke<F>};
}

// A declared property as constant data: its name and its attribute string.
struct PropertyDescription {
  // The property's name and attribute string.
  const char* name;
  const char* attributes;
};

// The attribute string of a property of type T, such as "T@\"NSString\",N,R": the type's encoding
// (with the class name for objects of a platform class), then the given flags, then the backing
// variable when there is one.
template <class T>
[[nodiscard]] constexpr TypeString propertyAttributes(std::string_view flags, std::string_view variable = {}) {
  TypeString attributes;
  attributes.append('T');
  attributes.append(codeOf<T>);
  if constexpr (requires { Plain<T>::element_type::kClassName; }) {
    attributes.append('"');
    attributes.append(Plain<T>::element_type::kClassName);
    attributes.append('"');
  }
  if (!flags.empty()) {
    attributes.append(',');
    attributes.append(flags);
  }
  if (!variable.empty()) {
    attributes.append(",V");
    attributes.append(variable);
  }
  return attributes;
}

}  // namespace Vestiquarion_macOS::platform::runtime
