#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

// Message sending by selector name.
//
//   id colour = msgSend<id>(msgSend<id>(NSColor::classObject(), "alloc"), "initWithRgb:alpha:",
//                           "FF8000", 1);
//
// The result type and the argument types make up the call's type encoding. A call runs only when
// the method found can take it: the result type must be the method's own, and each argument must be
// of the parameter's type or convert to it as a C caller's argument would, without changing its value:
//   text (const char*, std::string, std::string_view, ...)  to an object parameter, as an NSString
//                                                           (a null const char* as nil); a const
//                                                           char* also to a C-string parameter
//   an integer                                              to any integer parameter that holds its
//                                                           value, and to a floating-point one
//   a floating-point value                                  to double, and to float within its range
// Objects, classes, selectors and bools go only to parameters of their own kind. So a function is
// never reached through a mismatched type. Otherwise, and when no method answers the selector,
// msgSend throws NSException (NSInvalidArgumentException). A message to nil does nothing and gives a
// zero result (nil for objects), as on the platform.

#include <array>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "Vestiquarion_macOS/platform/foundation/exception.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

namespace Vestiquarion_macOS::platform {

namespace runtime {

// The method that answers `selector` on `receiver`, or NSException for an unrecognized selector.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT Method methodForSelector(const id& receiver, SEL selector);
// Whether the method's type codes, offsets left out, are exactly `typeCodes`.
[[nodiscard]] VESTIQUARION_PLATFORM_EXPORT bool hasTypeCodes(Method method, std::string_view typeCodes) noexcept;
[[noreturn]] VESTIQUARION_PLATFORM_EXPORT void throwArgumentMismatch(const id& receiver, SEL selector,
                                                                     std::string_view typeCodes, Method method);
VESTIQUARION_PLATFORM_EXPORT void invokeMethod(Method method, void* result, void* const* arguments);
[[noreturn]] VESTIQUARION_PLATFORM_EXPORT void throwResultMismatch(SEL selector, std::string_view expected);

// The receiver of a message as an id: an object, or a class.
template <class T>
[[nodiscard]] id asReceiver(const Ref<T>& receiver) {
  return receiver;
}
[[nodiscard]] inline id asReceiver(Class receiver) { return id(receiver); }

// Where an invoked method leaves its result.
template <class R>
using ResultSlot = std::conditional_t<std::is_void_v<R>, char, std::optional<Canonical<R>>>;

// The value in the type it travels as.
template <class T>
[[nodiscard]] Canonical<T> toCanonical(T&& value) {
  return Canonical<T>(std::forward<T>(value));
}

// Text that travels as an NSString: anything that reads as a std::string_view but is no pointer.
template <class T>
concept TextObject = !Encodable<T> && std::convertible_to<const Plain<T>&, std::string_view>;

template <class T>
concept Passable = Encodable<T> || TextObject<T>;

// The code an argument shows in the call's type encoding.
template <class T>
inline constexpr char callCodeOf = [] {
  if constexpr (Encodable<T>) return codeOf<T>;
  else return '@';
}();

// The type codes of a call with result R and arguments A..., receiver and selector included.
template <class R, class... A>
[[nodiscard]] constexpr TypeString callTypeCodes() {
  TypeString codes;
  codes.append(codeOf<R>);
  codes.append("@:");
  (codes.append(callCodeOf<A>), ...);
  return codes;
}

// One argument converted to the canonical type of the parameter it goes to.
struct ArgumentSlot {
  // The value, in its canonical type.
  std::variant<std::monostate, id, const char*, Class, SEL, bool, char, unsigned char, short, unsigned short, int,
               unsigned, long long, unsigned long long, float, double>
      value;

  // Where the value is, for the invoker.
  [[nodiscard]] void* address() noexcept {
    return std::visit([](auto& held) -> void* { return &held; }, value);
  }
};

// Whether Target holds the value; for every integer type, characters included (std::in_range
// leaves those out).
template <class Target, std::integral I>
[[nodiscard]] constexpr bool holds(I value) noexcept {
  using Limits = std::numeric_limits<Target>;
  if constexpr (std::is_signed_v<I>) {
    if (value < 0) return static_cast<long long>(value) >= static_cast<long long>(Limits::min());
  }
  return static_cast<unsigned long long>(value) <= static_cast<unsigned long long>(Limits::max());
}

// Puts the integer into the slot as a Target, when Target holds its value; whether it did.
template <class Target, std::integral I>
[[nodiscard]] bool passInteger(I value, ArgumentSlot& slot) {
  if (!holds<Target>(value)) return false;
  slot.value.template emplace<Target>(static_cast<Target>(value));
  return true;
}

// Puts the argument into `slot` as the parameter of type code `code` takes it; false when it cannot
// go there unchanged.
template <class A>
[[nodiscard]] bool passArgument(char code, const A& value, ArgumentSlot& slot) {
  using T = Plain<A>;
  if constexpr (std::same_as<T, const char*> || std::same_as<T, char*>) {
    const char* text = value;
    if (code == '*') slot.value.template emplace<const char*>(text);
    else if (code == '@') slot.value.template emplace<id>(text ? id(NSString::stringWithUTF8String(text)) : id());
    else return false;
    return true;
  } else if constexpr (TextObject<A>) {
    if (code != '@') return false;
    slot.value.template emplace<id>(NSString::stringWithUTF8String(std::string_view(value)));
    return true;
  } else if constexpr (std::integral<T> && !std::same_as<T, bool>) {
    switch (code) {
      case 'c': return passInteger<char>(value, slot);
      case 'C': return passInteger<unsigned char>(value, slot);
      case 's': return passInteger<short>(value, slot);
      case 'S': return passInteger<unsigned short>(value, slot);
      case 'i': return passInteger<int>(value, slot);
      case 'I': return passInteger<unsigned>(value, slot);
      case 'q': return passInteger<long long>(value, slot);
      case 'Q': return passInteger<unsigned long long>(value, slot);
      case 'f': slot.value.template emplace<float>(static_cast<float>(value)); return true;
      case 'd': slot.value.template emplace<double>(static_cast<double>(value)); return true;
      default: return false;
    }
  } else if constexpr (std::floating_point<T>) {
    const auto wide = static_cast<double>(value);
    if (code == 'd') {
      slot.value.template emplace<double>(wide);
      return true;
    }
    // Narrowing a double beyond float's range would be undefined; infinities and NaN carry over.
    constexpr double kFloatMax = 3.40282346638528859811704183484516925e+38;
    if (code != 'f' || (wide > kFloatMax || wide < -kFloatMax)) return false;
    slot.value.template emplace<float>(static_cast<float>(wide));
    return true;
  } else {
    if (code != codeOf<A>) return false;
    slot.value.template emplace<Canonical<A>>(Canonical<A>(value));
    return true;
  }
}

// The result as the caller's type: an object result must be an instance of the class asked for.
template <class R>
[[nodiscard]] R typedResult(ResultSlot<R>& result, SEL selector) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<Plain<R>, id> || !requires { typename R::element_type; }) {
    return *std::move(result);
  } else {
    R typed = ref_cast<typename R::element_type>(*result);
    if (*result && !typed) throwResultMismatch(selector, R::element_type::kClassName);
    return typed;
  }
}

}  // namespace runtime

template <class R = void, class Receiver, class... A>
  requires runtime::Encodable<R> && (runtime::Passable<A> && ...)
R msgSend(const Receiver& receiver, SEL selector, A&&... arguments) {
  id self = runtime::asReceiver(receiver);
  if (!self) {
    if constexpr (!std::is_void_v<R>) return R{};
    else return;
  }
  static constexpr auto callCodes = runtime::callTypeCodes<R, A...>();
  Method method = runtime::methodForSelector(self, selector);
  runtime::ResultSlot<R> result;
  if constexpr ((runtime::Encodable<A> && ...)) {
    if (runtime::hasTypeCodes(method, callCodes.view())) {
      std::tuple<runtime::Canonical<A>...> values{runtime::toCanonical(std::forward<A>(arguments))...};
      std::apply(
          [&](auto&... value) {
            void* slots[] = {&self, &selector, &value...};
            runtime::invokeMethod(method, &result, slots);
          },
          values);
      return runtime::typedResult<R>(result, selector);
    }
  }
  // The types differ somewhere: convert each argument to its parameter, or refuse the call.
  const runtime::TypeString codes = runtime::typeCodesOnly(method_getTypeEncoding(method));
  const bool shapeFits = codes.size == 3 + sizeof...(A) && codes.text[0] == callCodes.text[0];
  std::array<runtime::ArgumentSlot, sizeof...(A)> converted;
  const bool passed = shapeFits && [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (runtime::passArgument(codes.text[3 + I], arguments, converted[I]) && ...);
  }(std::index_sequence_for<A...>{});
  if (!passed) runtime::throwArgumentMismatch(self, selector, callCodes.view(), method);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    void* slots[] = {&self, &selector, converted[I].address()...};
    runtime::invokeMethod(method, &result, slots);
  }(std::index_sequence_for<A...>{});
  return runtime::typedResult<R>(result, selector);
}

// The same with the selector given by name.
template <class R = void, class Receiver, class... A>
  requires runtime::Encodable<R> && (runtime::Passable<A> && ...)
R msgSend(const Receiver& receiver, std::string_view selector, A&&... arguments) {
  return msgSend<R>(receiver, sel_registerName(selector), std::forward<A>(arguments)...);
}

}  // namespace Vestiquarion_macOS::platform
