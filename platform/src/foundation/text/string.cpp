/*
 * Implements an immutable-looking string object over UTF-8 text and publishes its class
 * description to the runtime, with `length` as its instance method. The text is read through one
 * view, text_, which points either into a string the object owns or at bytes placed right behind
 * the object. Text of unknown form is repaired on the way in, so length, comparison and hashing
 * work on the view without checking it again.
 */
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "foundation/objects/class_object.hpp"
#include "foundation/text/text_hash.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

namespace Vestiquarion_macOS::platform {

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

// Members are initialised in declaration order, so owned_ has to be declared before text_, which
// views it.
NSString::NSString(std::string_view text)
    : owned_(std::make_unique<std::string>(utf8::repaired(text))), text_(*owned_) {}
NSString::NSString(std::string&& text, Adopt) : owned_(std::make_unique<std::string>(std::move(text))) {
  // Well-formed text keeps the moved string as it is. The view is set only after a repair, which
  // may replace the buffer.
  if (!utf8::isWellFormed(*owned_)) *owned_ = utf8::repaired(*owned_);
  text_ = *owned_;
}
NSString::NSString(std::byte* room, std::string_view wellFormedText, std::size_t textHash) noexcept
    : hash_(textHash) {
  char* placed = reinterpret_cast<char*>(room);
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (!wellFormedText.empty()) std::memcpy(placed, wellFormedText.data(), wellFormedText.size());
  placed[wellFormedText.size()] = '\0';
  text_ = {placed, wellFormedText.size()};
}
NSString::~NSString() = default;

Ref<NSString> NSString::withRoom(std::string_view wellFormedText) {
  // One block holds the object, the text and a terminating zero: 5 bytes of text take
  // sizeof(NSString) + 6. The caller vouches that the text is well-formed.
  void* memory = ::operator new(sizeof(NSString) + wellFormedText.size() + 1);
  auto* room = static_cast<std::byte*>(memory) + sizeof(NSString);
  return Ref<NSString>::adopt(::new (memory) NSString(room, wellFormedText, 0));
}

Ref<NSString> NSString::stringWithUTF8String(std::string_view text) {
  // The repaired temporary lives until withRoom has copied its bytes.
  return utf8::isWellFormed(text) ? withRoom(text) : withRoom(utf8::repaired(text));
}

Ref<NSString> NSString::stringWithUTF8String(const char* text) {
  return text ? stringWithUTF8String(std::string_view(text)) : nullptr;
}

Ref<NSString> NSString::string() { return make<NSString>(); }

// Counts UTF-16 units, not bytes: U+1F600 takes four bytes in text_ and counts as 2.
std::size_t NSString::length() const noexcept { return utf8::utf16Length(text_); }

// Compares bytes without normalising, so a precomposed letter differs from the same letter with a
// combining accent.
bool NSString::isEqualToString(const NSString* other) const noexcept { return other && text_ == other->text_; }

bool NSString::isEqual(const NSObject* other) const noexcept {
  return isEqualToString(objectAs<const NSString>(other));
}

std::size_t NSString::hash() const noexcept {
  std::size_t hash = hash_.load(std::memory_order_relaxed);
  // 0 stands for not yet computed. Threads racing here store the same value, so relaxed order is
  // enough; a text that hashes to 0 is hashed on each call.
  if (hash == 0) {
    hash = hashOfText(text_);
    hash_.store(hash, std::memory_order_relaxed);
  }
  return hash;
}

std::size_t NSString::hashOfText(std::string_view text) noexcept { return internal::textHash(text); }

PLATFORM_DEFINE_CLASS_OBJECT(NSString)

}  // namespace Vestiquarion_macOS::platform
