#pragma once

#include "Vestiquarion_macOS/platform/requires_cxx20.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Vestiquarion_macOS/platform/foundation/format.hpp"
#include "Vestiquarion_macOS/platform/foundation/object.hpp"

namespace Vestiquarion_macOS::platform {

// Immutable text. It always holds well-formed UTF-8: ill-formed input is repaired with U+FFFD as it
// arrives. Lengths count UTF-16 code units, as the platform's do.
class VESTIQUARION_PLATFORM_EXPORT NSString : public NSObject {
 public:
  // The name of the runtime class.
  static constexpr std::string_view kClassName = "NSString";

  // A copy of the text, repaired where it is not well-formed UTF-8.
  explicit NSString(std::string_view text = {});
  // Takes the text over instead of copying it (repaired in place where it is not well-formed):
  // for text built to become a string, make<NSString>(std::move(text), NSString::Adopt{}). (A tag
  // type rather than a tag constant: an odr-used inline constant is a GNU unique symbol.)
  struct Adopt {};
  NSString(std::string&& text, Adopt);

  // The text, repaired where it is not well-formed UTF-8; never nil. Like every maker of platform
  // objects, throws std::bad_alloc when memory runs out: a nil here would stand for an absent value
  // in the trees built from it.
  [[nodiscard]] static Ref<NSString> stringWithUTF8String(std::string_view text);
  // Nil for a null pointer, as on the platform.
  [[nodiscard]] static Ref<NSString> stringWithUTF8String(const char* text);
  // The empty string.
  [[nodiscard]] static Ref<NSString> string();

  // printf-style formatting, independent of the C locale; nil where the format cannot be applied
  // to the arguments (see format.hpp).
  // Example: assert(NSString::stringWithFormat("%02x", 10)->view() == "0a");
  template <class... Args>
  [[nodiscard]] static Ref<NSString> stringWithFormat(std::string_view format, const Args&... arguments) {
    const FormatArgument list[] = {FormatArgument(arguments)..., FormatArgument(0)};
    std::optional<std::string> text = formatPrintf(format, std::span(list, sizeof...(Args)));
    return text ? stringWithUTF8String(*text) : nullptr;
  }

  // The text, NUL-terminated, valid while the string lives.
  [[nodiscard]] const char* UTF8String() const noexcept { return text_.data(); }
  // The text, valid while the string lives.
  [[nodiscard]] std::string_view view() const noexcept { return text_; }
  // A copy of the text.
  [[nodiscard]] std::string str() const { return std::string(text_); }
  // UTF-16 code units.
  [[nodiscard]] std::size_t length() const noexcept;
  // The text's length in bytes; whether the other string has the same text.
  [[nodiscard]] std::size_t lengthOfBytesUsingUTF8Encoding() const noexcept { return text_.size(); }
  [[nodiscard]] bool isEqualToString(const NSString* other) const noexcept;

  [[nodiscard]] std::string description() const override { return std::string(text_); }
  [[nodiscard]] bool isEqual(const NSObject* other) const noexcept override;
  [[nodiscard]] std::size_t hash() const noexcept override;
  // What hash() gives for a string of this text, without making one: for look-ups by text.
  [[nodiscard]] static std::size_t hashOfText(std::string_view text) noexcept;

  // The runtime class of this C++ class, the one named kClassName.
  [[nodiscard]] static Class classObject() noexcept;

  // Strings made by stringWithUTF8String share one allocation with their text, which is not the
  // size of the object: all strings are freed without a size.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* memory) noexcept { ::operator delete(memory); }

 protected:
  ~NSString() override;
  [[nodiscard]] Class naturalClass() const noexcept override;

 private:
  friend class internal::ObjectChunks;
  // Writes its texts well-formed and hands them over without a second look.
  friend class NSDateFormatter;
  // Copies text known to be well-formed UTF-8, and a NUL, into the room that follows the string
  // (see internal::ObjectChunks); `textHash` is hashOfText(wellFormedText), or 0 if not known yet.
  NSString(std::byte* room, std::string_view wellFormedText, std::size_t textHash) noexcept;
  // A string in one allocation with its text after it.
  [[nodiscard]] static Ref<NSString> withRoom(std::string_view wellFormedText);

  // The text of a string made by a constructor; null for one whose text is in the room after it.
  // (A pointer, not the string itself, so that the many strings a JSON reader makes stay small.)
  std::unique_ptr<std::string> owned_;
  // The text: owned_, or the room after the string.
  std::string_view text_;
  // The hash, worked out on first use (0 until then): a string shared as a key by many dictionaries
  // is hashed once. Racing threads store the same value.
  mutable std::atomic<std::size_t> hash_{0};
};

}  // namespace Vestiquarion_macOS::platform
