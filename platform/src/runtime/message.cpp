/*
 * Finds a receiver's method for a selector, compares its type encoding with a call's types, and
 * runs it through its stored invoker. methodForSelector returns a non-null Method or throws;
 * hasTypeCodes then judges it, and this must come before invokeMethod, which forwards untyped
 * pointers without comparing anything. Failures surface as NSInvalidArgumentException.
 */
#include "Vestiquarion_macOS/platform/runtime/message.hpp"

#include <mutex>

#include "runtime/runtime_state.hpp"

namespace Vestiquarion_macOS::platform::runtime {

namespace {

// Digits in the encoding are skipped, so "v24@0:8@16" equals "v@:@"; digits in the codes are not,
// so those must be written without any.
bool sameTypeCodes(std::string_view encoding, std::string_view codes) noexcept {
  std::size_t next = 0;
  for (char c : encoding) {
    if (c >= '0' && c <= '9') continue;
    if (next == codes.size() || codes[next] != c) return false;
    ++next;
  }
  // Codes left over mean a shorter encoding: "v@:" does not match "v@:@".
  return next == codes.size();
}

// "-[NSDate quoted]" for an instance, "+[NSColor alloc]" for a class.
std::string messageName(const id& receiver, SEL selector) {
  Class cls = receiver->getClass();
  bool toClass = class_isMetaClass(cls);
  std::string name = toClass ? "+[" : "-[";
  name += class_getName(cls);
  name += ' ';
  name += sel_getName(selector);
  name += ']';
  return name;
}

}  // namespace

Method methodForSelector(const id& receiver, SEL selector) {
  // A class receiver's getClass is its metaclass, so the same lookup finds class methods.
  Method method = class_getInstanceMethod(receiver->getClass(), selector);
  if (method == nullptr) {
    bool toClass = class_isMetaClass(receiver->getClass());
    throw NSException(NSInvalidArgumentException, messageName(receiver, selector) + ": unrecognized selector sent to " +
                                                      (toClass ? "class" : "instance"));
  }
  return method;
}

bool hasTypeCodes(Method method, std::string_view typeCodes) noexcept { return sameTypeCodes(method->types, typeCodes); }

void throwArgumentMismatch(const id& receiver, SEL selector, std::string_view typeCodes, Method method) {
  throw NSException(NSInvalidArgumentException,
                    messageName(receiver, selector) + ": the call's types " + std::string(typeCodes) +
                        " do not match the method's type encoding " + std::string(method->types));
}

void invokeMethod(Method method, void* result, void* const* arguments) { method->invoke(result, arguments); }

void throwResultMismatch(SEL selector, std::string_view expected) {
  throw NSException(NSInvalidArgumentException,
                    std::string(sel_getName(selector)) + ": the result is not an instance of " + std::string(expected));
}

}  // namespace Vestiquarion_macOS::platform::runtime
