/*
 * Implements a string object over UTF-8 text that its constructors and factories keep well formed,
 * repairing input where needed. The text sits either in a separately owned std::string or in the
 * same allocation as the object, just behind it; a view hides the difference, so length, equality
 * and hashing read only that view. The hash is worked out on first request and then kept in the
 * object.
 */
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "foundation/class_object.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "Vestiquarion_macOS/platform/runtime/records.hpp"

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

// text_ views *owned_, so owned_ has to be declared before text_ in the class.
NSString::NSString(std::string_view text) : owned_(std::make_unique<std::string>(utf8::repaired(text))), text_(*owned_) {}
NSString::NSString(std::string&& text, Adopt) : owned_(std::make_unique<std::string>(std::move(text))) {
  if (!utf8::isWellFormed(*owned_)) *owned_ = utf8::repaired(*owned_);
  // Set only after the repair, which may replace the buffer that an earlier view would point into.
  text_ = *owned_;
}
// The caller vouches for well-formed text and for size + 1 bytes at room; neither is checked here.
NSString::NSString(std::byte* room, std::string_view wellFormedText, std::size_t textHash) noexcept
    : hash_(textHash) {
  char* placed = reinterpret_cast<char*>(room);
  if (!wellFormedText.empty()) std::memcpy(placed, wellFormedText.data(), wellFormedText.size());
  placed[wellFormedText.size()] = '\0';
  text_ = {placed, wellFormedText.size()};
}
NSString::~NSString() = default;

// One allocation holds object, text and final NUL: "abc" takes sizeof(NSString) + 4 bytes.
Ref<NSString> NSString::withRoom(std::string_view wellFormedText) {
  void* memory = ::operator new(sizeof(NSString) + wellFormedText.size() + 1);
  return Ref<NSString>::adopt(new (memory) NSString(static_cast<std::byte*>(memory) + sizeof(NSString), wellFormedText, 0));
}

Ref<NSString> NSString::stringWithUTF8String(std::string_view text) {
  return utf8::isWellFormed(text) ? withRoom(text) : withRoom(utf8::repaired(text));
}

Ref<NSString> NSString::stringWithUTF8String(const char* text) {
  return text ? stringWithUTF8String(std::string_view(text)) : nullptr;
}

Ref<NSString> NSString::string() { return make<NSString>(); }

std::size_t NSString::length() const noexcept { return utf8::utf16Length(text_); }

// Compares bytes without normalizing, so a precomposed "é" differs from "e" plus a combining
// accent.
bool NSString::isEqualToString(const NSString* other) const noexcept { return other && text_ == other->text_; }

bool NSString::isEqual(const NSObject* other) const noexcept {
  return isEqualToString(objectAs<const NSString>(other));
}

std::size_t NSString::hash() const noexcept {
  // Relaxed order is enough: racing threads compute the same value from the same text, and nothing
  // else is published through it.
  std::size_t hash = hash_.load(std::memory_order_relaxed);
  if (hash == 0) {
    hash = hashOfText(text_);
    hash_.store(hash, std::memory_order_relaxed);
  }
  return hash;
}

std::size_t NSString::hashOfText(std::string_view text) noexcept {
  // Eight bytes at a time, each word folded in by a multiply and a shift: quick for the short
  // texts that keys mostly are. Tables mix the result further (see mixedHash). Never 0, which
  // hash_ keeps for "not worked out yet".
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  auto fold = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
  };
  // Seeding with the size separates "a", "aa" and "aaa", whose tails below are all 0x616161.
  std::uint64_t hash = text.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    hash = fold(hash, word);
  }
  // The last few bytes by fixed-size loads (two that may overlap), which the processor forwards
  // from memory at once, unlike the bytes of a copy of variable length.
  const char* rest = text.data() + i;
  const std::size_t restSize = text.size() - i;
  std::uint64_t tail = 0;
  // For five bytes "abcde", head is "abcd" and end is "bcde", so each byte counts.
  if (restSize >= 4) {
    std::uint32_t head;
    std::uint32_t end;
    std::memcpy(&head, rest, sizeof head);
    std::memcpy(&end, rest + restSize - 4, sizeof end);
    tail = std::uint64_t{head} << 32 | end;
  } else if (restSize != 0) {
    tail = std::uint64_t{static_cast<unsigned char>(rest[0])} << 16 |
           std::uint64_t{static_cast<unsigned char>(rest[restSize / 2])} << 8 | static_cast<unsigned char>(rest[restSize - 1]);
  }
  return static_cast<std::size_t>(fold(hash, tail)) | 1;
}

PLATFORM_DEFINE_CLASS_OBJECT(NSString)

}  // namespace platform
