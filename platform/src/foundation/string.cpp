#include "platform/foundation/string.hpp"

#include <functional>
#include <typeinfo>

#include "foundation/class_object.hpp"
#include "platform/foundation/utf8.hpp"
#include "platform/runtime/records.hpp"

namespace platform {

namespace {

unsigned long long lengthImplementation(Ref<NSString> self, SEL) { return self->length(); }

constexpr runtime::MethodDescription kInstanceMethods[] = {
    runtime::method<&lengthImplementation>("length"),
};
constexpr runtime::ClassDescription kNSString{
    .name = "NSString",
    .superclass = "NSObject",
    .allocate = []() -> id { return make<NSString>(); },
    .instanceMethods = kInstanceMethods,
};
PLATFORM_PUBLISH_CLASS(kNSString);

}  // namespace

NSString::NSString(std::string_view text) : text_(utf8::repaired(text)) {}
NSString::NSString(std::string&& text, Adopt) : text_(std::move(text)) {
  if (!utf8::isWellFormed(text_)) text_ = utf8::repaired(text_);
}
NSString::~NSString() = default;

Ref<NSString> NSString::stringWithUTF8String(std::string_view text) { return make<NSString>(text); }

Ref<NSString> NSString::stringWithUTF8String(const char* text) {
  return text ? make<NSString>(std::string_view(text)) : nullptr;
}

Ref<NSString> NSString::string() { return make<NSString>(); }

std::size_t NSString::length() const noexcept { return utf8::utf16Length(text_); }

bool NSString::isEqualToString(const NSString* other) const noexcept { return other && text_ == other->text_; }

bool NSString::isEqual(const NSObject* other) const noexcept {
  return isEqualToString(objectAs<const NSString>(other));
}

std::size_t NSString::hash() const noexcept {
  std::size_t hash = hash_.load(std::memory_order_relaxed);
  if (hash == 0) {
    hash = hashOfText(text_);
    hash_.store(hash, std::memory_order_relaxed);
  }
  return hash;
}

std::size_t NSString::hashOfText(std::string_view text) noexcept {
  // Never 0, which hash_ keeps for "not worked out yet".
  return std::hash<std::string_view>{}(text) | 1;
}

PLATFORM_DEFINE_CLASS_OBJECT(NSString)

}  // namespace platform
