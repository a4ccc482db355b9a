// KXDebugger's runtime class: its members as code that talks to the object runtime sees them.

#include "Vestiquarion_macOS/diagnostics/debugger.hpp"
#include "frame/published.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS {

namespace {

using platform::id;
using platform::NSString;
using platform::Ref;
using platform::SEL;

using internal::textOf;

// The runtime passes the receiver and the selector ahead of a method's own arguments; the selector
// goes unnamed because each function here serves a single method.
Ref<NSString> currentScopeImplementation(Ref<KXDebugger> self, SEL) {
  return NSString::stringWithUTF8String(self->currentScope());
}
void setCurrentScopeImplementation(Ref<KXDebugger> self, SEL, Ref<NSString> scope) {
  // A nil scope arrives as empty text and so clears the scope. The view borrows from the string,
  // which the parameter holds until the call returns; the setter stores its own copy.
  self->setCurrentScope(textOf(scope));
}
void poImplementation(Ref<KXDebugger> self, SEL, id value, Ref<NSString> file, Ref<NSString> line) {
  self->po(value, textOf(file), textOf(line));
}
void peImplementation(Ref<KXDebugger> self, SEL, id value, Ref<NSString> file, Ref<NSString> line) {
  self->pe(value, textOf(file), textOf(line));
}
// The scope is set, then NSObject's init, which answers the receiver.
id initImplementation(Ref<KXDebugger> self, SEL) {
  // Sending init again to an object in use clears its scope.
  self->setCurrentScope("");
  return self;
}

// A selector has one colon for each argument after the receiver and selector: po:file:line: has
// three, for value, file and line.
constexpr platform::runtime::MethodDescription kMethods[] = {
    platform::runtime::method<&currentScopeImplementation>("currentScope"),
    platform::runtime::method<&setCurrentScopeImplementation>("setCurrentScope:"),
    platform::runtime::method<&poImplementation>("po:file:line:"),
    platform::runtime::method<&peImplementation>("pe:file:line:"),
    platform::runtime::method<&initImplementation>("init"),
};

// A named constant, since the property description below keeps only a pointer into its characters.
// N and C mark the property as nonatomic and copied.
constexpr auto kCurrentScopeAttributes = platform::runtime::propertyAttributes<Ref<NSString>>("N,C", "currentScope");
constexpr platform::runtime::PropertyDescription kProperties[] = {{"currentScope", kCurrentScopeAttributes.c_str()}};

constexpr platform::runtime::ClassDescription kKXDebugger{
    .name = KXDebugger::kClassName.data(),
    .superclass = "NSObject",
    .allocate = []() -> id { return platform::make<KXDebugger>(); },
    .instanceMethods = kMethods,
    .properties = kProperties,
};
PLATFORM_PUBLISH_CLASS(kKXDebugger);

}  // namespace

}  // namespace Vestiquarion_macOS
