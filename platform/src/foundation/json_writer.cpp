#include "foundation/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/decimal_digits.hpp"
#include "foundation/json_error.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

namespace platform::internal {

namespace {

constexpr std::size_t kMaximumDepth = NSJSONSerialization::kMaximumNestingDepth;

// For each byte, 0 when it stands as it is, otherwise the character after the backslash that
// stands for it ('u' for the \u00XX form).
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> escapes{};
  for (std::size_t c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['\b'] = 'b';
  escapes['\f'] = 'f';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\t'] = 't';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  return escapes;
}();

std::string classNameOf(const NSObject* object) { return std::string(class_getName(object->getClass())); }

// Writes a tree without recursion: each open array or dictionary has a frame with the position of
// its next element. The text is built whole before anyone sees it, so a refusal leaves nothing.
class TextWriter {
 public:
  explicit TextWriter(bool pretty) : pretty_(pretty) {}

  bool write(const NSObject* root) {
    if (!value(root)) return false;
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.next == frame.count) {
        const char closing = frame.array != nullptr ? ']' : '}';
        frames_.pop_back();
        if (pretty_) newline(frames_.size());
        push(closing);
        continue;
      }
      if (frame.next != 0) push(',');
      if (pretty_) newline(frames_.size());
      const NSObject* item;
      // The items are objects of their own, met in order: asking for those a few places ahead
      // early hides most of the wait for memory.
      const std::size_t ahead = frame.next + kPrefetchDistance;
      if (frame.array != nullptr) {
        if (ahead < frame.count) __builtin_prefetch(frame.elements[ahead].get());
        item = frame.elements[frame.next].get();
      } else {
        if (ahead < frame.count) {
          __builtin_prefetch(frame.entries[ahead].first.get());
          __builtin_prefetch(frame.entries[ahead].second.get());
        }
        const auto& [key, object] = frame.entries[frame.next];
        const auto* keyString = objectAs<const NSString>(key.get());
        if (keyString == nullptr) {
          return fail("Dictionary key of a class other than NSString (" + classNameOf(key.get()) + ")");
        }
        string(keyString->view());
        append(pretty_ ? " : " : ":");
        item = object.get();
      }
      ++frame.next;
      if (!value(item)) return false;
    }
    return true;
  }

  [[nodiscard]] std::vector<unsigned char>& bytes() noexcept {
    bytes_.resize(size_);
    return bytes_;
  }
  [[nodiscard]] const std::string& problem() const noexcept { return problem_; }

 private:
  static constexpr std::size_t kPrefetchDistance = 4;

  struct Frame {
    const NSObject* container;
    const NSArray* array;
    const id* elements;
    const NSDictionary::Entry* entries;
    std::size_t next;
    std::size_t count;
  };

  // Writes a leaf, or the opening of a container whose items the loop in write() then takes.
  bool value(const NSObject* object) {
    if (object == nullptr) return fail("Nothing to write (nil)");
    // Objects of the classes themselves are told apart by their type alone, which is far cheaper
    // than a dynamic_cast; subclasses take the general way.
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(NSString)) return string(static_cast<const NSString&>(*object).view());
    if (&type == &typeid(NSNumber)) return number(static_cast<const NSNumber&>(*object));
    if (&type == &typeid(NSDictionary)) return open(static_cast<const NSDictionary&>(*object));
    if (&type == &typeid(NSArray)) return open(static_cast<const NSArray&>(*object));
    if (&type == &typeid(NSNull)) return append("null");
    if (const auto* string = dynamic_cast<const NSString*>(object)) return this->string(string->view());
    if (const auto* number = dynamic_cast<const NSNumber*>(object)) return this->number(*number);
    if (const auto* dictionary = dynamic_cast<const NSDictionary*>(object)) return open(*dictionary);
    if (const auto* array = dynamic_cast<const NSArray*>(object)) return open(*array);
    if (dynamic_cast<const NSNull*>(object) != nullptr) return append("null");
    return fail("Object of a class that JSON cannot hold (" + classNameOf(object) + ")");
  }

  bool open(const NSDictionary& dictionary) { return open(&dictionary, nullptr, &dictionary, dictionary.count()); }
  bool open(const NSArray& array) { return open(&array, &array, nullptr, array.count()); }

  bool open(const NSObject* container, const NSArray* array, const NSDictionary* dictionary, std::size_t count) {
    if (frames_.size() == kMaximumDepth) {
      for (const Frame& frame : frames_) {
        if (frame.container == container) return fail("A container that contains itself");
      }
      return fail("Nesting deeper than 512 levels");
    }
    if (count == 0) {
      append(array != nullptr ? "[]" : "{}");
      return true;
    }
    push(array != nullptr ? '[' : '{');
    frames_.push_back({container, array, array != nullptr ? array->objects().data() : nullptr,
                       dictionary != nullptr ? dictionary->entries().data() : nullptr, 0, count});
    return true;
  }

  bool number(const NSNumber& number) {
    switch (number.kind()) {
      case NSNumber::Kind::boolean:
        return append(number.boolValue() ? "true" : "false");
      case NSNumber::Kind::signedInteger: {
        const long long value = number.longLongValue();
        char* const out = reinterpret_cast<char*>(room(1 + kDecimalRoom));
        *out = '-';
        const auto magnitude = static_cast<std::uint64_t>(value);
        char* const end = value < 0 ? writeDecimal(0 - magnitude, out + 1) : writeDecimal(magnitude, out);
        size_ += static_cast<std::size_t>(end - out);
        return true;
      }
      case NSNumber::Kind::unsignedInteger: {
        char* const out = reinterpret_cast<char*>(room(kDecimalRoom));
        size_ += static_cast<std::size_t>(writeDecimal(number.unsignedLongLongValue(), out) - out);
        return true;
      }
      case NSNumber::Kind::floating:
        break;
    }
    const double value = number.doubleValue();
    if (!std::isfinite(value)) return fail("Non-finite number (" + number.description() + ")");
    // "-0" would read back as the integer 0.
    if (value == 0 && std::signbit(value)) return append("-0.0");
    constexpr std::size_t kLongestDouble = 32;
    char* const out = reinterpret_cast<char*>(room(kLongestDouble));
    size_ += static_cast<std::size_t>(std::to_chars(out, out + kLongestDouble, value).ptr - out);
    return true;
  }

  // Most texts need no escape at all: those are checked a word at a time and copied whole.
  bool string(std::string_view text) {
    if (needsEscape(text)) return escapedString(text);
    const std::size_t length = text.size();
    unsigned char* const out = room(length + 2);
    out[0] = '"';
    std::memcpy(out + 1, text.data(), length);
    out[length + 1] = '"';
    size_ += length + 2;
    return true;
  }

  bool escapedString(std::string_view text) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    push('"');
    std::size_t unescaped = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      if (i + 8 <= text.size() && escapeBits(wordAt(text.data() + i)) == 0) {
        i += 8;
        continue;
      }
      const auto byte = static_cast<unsigned char>(text[i]);
      const char escape = kEscapes[byte];
      ++i;
      if (escape == 0) continue;
      append(text.substr(unescaped, i - 1 - unescaped));
      unsigned char* out = room(6);
      out[0] = '\\';
      out[1] = static_cast<unsigned char>(escape);
      size_ += 2;
      if (escape == 'u') {
        out[2] = '0';
        out[3] = '0';
        out[4] = static_cast<unsigned char>(kHexDigits[byte >> 4]);
        out[5] = static_cast<unsigned char>(kHexDigits[byte & 0x0F]);
        size_ += 4;
      }
      unescaped = i;
    }
    append(text.substr(unescaped));
    push('"');
    return true;
  }

  // Whether the text holds a control character, a quotation mark or a backslash. Texts of four
  // bytes or more are read in words, the last one overlapping the one before; shorter ones are
  // gathered into a word padded with spaces.
  static bool needsEscape(std::string_view text) noexcept {
    const char* const bytes = text.data();
    const std::size_t length = text.size();
    if (length >= 8) {
      std::size_t i = 0;
      for (; i + 16 <= length; i += 16) {
        if ((escapeBits(wordAt(bytes + i)) | escapeBits(wordAt(bytes + i + 8))) != 0) return true;
      }
      if (i + 8 <= length && escapeBits(wordAt(bytes + i)) != 0) return true;
      return escapeBits(wordAt(bytes + length - 8)) != 0;
    }
    if (length >= 4) {
      return escapeBits(halfWordAt(bytes) | halfWordAt(bytes + length - 4) << 32) != 0;
    }
    if (length == 0) return false;
    constexpr std::uint64_t kSpaces = 0x2020202020000000ULL;
    const std::uint64_t gathered = static_cast<unsigned char>(bytes[0]) |
                                   std::uint64_t{static_cast<unsigned char>(bytes[length / 2])} << 8 |
                                   std::uint64_t{static_cast<unsigned char>(bytes[length - 1])} << 16;
    return escapeBits(gathered | kSpaces) != 0;
  }

  static std::uint64_t wordAt(const char* bytes) noexcept {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static std::uint64_t halfWordAt(const char* bytes) noexcept {
    std::uint32_t half;
    std::memcpy(&half, bytes, sizeof half);
    return half;
  }

  // Not zero when any of the eight bytes is a control character, a quotation mark or a backslash.
  static std::uint64_t escapeBits(std::uint64_t word) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    auto hasZeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
    const std::uint64_t below0x20 = (word - 0x20 * kOnes) & ~word & kHighBits;
    return below0x20 | hasZeroByte(word ^ ('"' * kOnes)) | hasZeroByte(word ^ ('\\' * kOnes));
  }

  void newline(std::size_t depth) {
    unsigned char* out = room(1 + 2 * depth);
    out[0] = '\n';
    std::memset(out + 1, ' ', 2 * depth);
    size_ += 1 + 2 * depth;
  }

  // Room for `count` more bytes after the text, which stay out of it until size_ takes them in.
  // The text grows by doubling, and is cut to size_ when done.
  unsigned char* room(std::size_t count) {
    if (bytes_.size() - size_ < count) bytes_.resize(std::max(2 * bytes_.size(), size_ + count + 256));
    return bytes_.data() + size_;
  }
  void push(char c) {
    *room(1) = static_cast<unsigned char>(c);
    ++size_;
  }
  bool append(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    size_ += text.size();
    return true;
  }

  bool fail(std::string what) {
    problem_ = std::move(what);
    return false;
  }

  bool pretty_;
  std::vector<Frame> frames_;
  std::vector<unsigned char> bytes_;
  std::size_t size_ = 0;
  std::string problem_;
};

}  // namespace

Ref<NSData> writeJSON(const id& object, NSJSONWritingOptions options, Ref<NSError>* error) {
  if (error != nullptr) *error = nullptr;
  if ((options & NSJSONWritingFragmentsAllowed) == 0 && dynamic_cast<const NSArray*>(object.get()) == nullptr &&
      dynamic_cast<const NSDictionary*>(object.get()) == nullptr) {
    reportWriteError(error, "The top level is neither an array nor a dictionary (" +
                                (object ? classNameOf(object.get()) : std::string("nil")) + ")");
    return nullptr;
  }
  // A text too large for memory (a shared sub-tree is written out on every path to it) is a
  // refusal like any other; the partial text goes with the writer.
  try {
    TextWriter writer((options & NSJSONWritingPrettyPrinted) != 0);
    if (!writer.write(object.get())) {
      reportWriteError(error, writer.problem());
      return nullptr;
    }
    return make<NSData>(std::move(writer.bytes()));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  reportWriteError(error, "Out of memory for the text");
  return nullptr;
}

}  // namespace platform::internal
