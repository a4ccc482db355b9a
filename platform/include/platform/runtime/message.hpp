#pragma once

// Message sending by selector name.
//
//   id colour = msgSend<id>(msgSend<id>(NSColor::classObject(), "alloc"), "initWithRgb:alpha:",
//                           text, 0.5);
//
// The result type and the argument types make up the call's type encoding; a call runs only when it
// equals the encoding of the method found, so a function is never reached through a mismatched
// type. Otherwise, and when no method answers the selector, msgSend throws NSException
// (NSInvalidArgumentException). A message to nil does nothing and gives a zero result (nil for
// objects), as on the platform.

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/foundation/exception.hpp"
#include "platform/runtime/class.hpp"

namespace platform {

namespace runtime {

// The method that answers `selector` on `receiver` with the given type codes, or NSException.
[[nodiscard]] PLATFORM_EXPORT Method methodForMessage(const id& receiver, SEL selector,
                                                      std::string_view typeCodes);
PLATFORM_EXPORT void invokeMethod(Method method, void* result, void* const* arguments);
[[noreturn]] PLATFORM_EXPORT void throwResultMismatch(SEL selector, std::string_view expected);

template <class T>
[[nodiscard]] id asReceiver(const Ref<T>& receiver) {
  return receiver;
}
[[nodiscard]] inline id asReceiver(Class receiver) { return id(receiver); }

template <class R>
using ResultSlot = std::conditional_t<std::is_void_v<R>, char, std::optional<Canonical<R>>>;

template <class T>
[[nodiscard]] Canonical<T> toCanonical(T&& value) {
  return Canonical<T>(std::forward<T>(value));
}

}  // namespace runtime

template <class R = void, class Receiver, class... A>
  requires runtime::Encodable<R> && (runtime::Encodable<A> && ...)
R msgSend(const Receiver& receiver, SEL selector, A&&... arguments) {
  id self = runtime::asReceiver(receiver);
  if (!self) {
    if constexpr (!std::is_void_v<R>) return R{};
    else return;
  }
  static constexpr auto codes = runtime::typeCodesOnly(runtime::methodEncoding<R, A...>().view());
  Method method = runtime::methodForMessage(self, selector, codes.view());
  std::tuple<runtime::Canonical<A>...> values{runtime::toCanonical(std::forward<A>(arguments))...};
  runtime::ResultSlot<R> result;
  std::apply(
      [&](auto&... value) {
        void* slots[] = {&self, &selector, &value...};
        runtime::invokeMethod(method, &result, slots);
      },
      values);
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<runtime::Plain<R>, id> || !requires { typename R::element_type; }) {
    return *std::move(result);
  } else {
    R typed = ref_cast<typename R::element_type>(*result);
    if (*result && !typed) runtime::throwResultMismatch(selector, R::element_type::kClassName);
    return typed;
  }
}

template <class R = void, class Receiver, class... A>
  requires runtime::Encodable<R> && (runtime::Encodable<A> && ...)
R msgSend(const Receiver& receiver, std::string_view selector, A&&... arguments) {
  return msgSend<R>(receiver, sel_registerName(selector), std::forward<A>(arguments)...);
}

}  // namespace platform
