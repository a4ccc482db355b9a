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
    constexpr std::size_t kLongestNumber = 32;
    char* const digits = reinterpret_cast<char*>(room(kLongestNumber));
    std::to_chars_result written{};
    switch (number.kind()) {
      case NSNumber::Kind::boolean:
        return append(number.boolValue() ? "true" : "false");
      case NSNumber::Kind::signedInteger:
        written = std::to_chars(digits, digits + kLongestNumber, number.longLongValue());
        break;
      case NSNumber::Kind::unsignedInteger:
        written = std::to_chars(digits, digits + kLongestNumber, number.unsignedLongLongValue());
        break;
      case NSNumber::Kind::floating: {
        const double value = number.doubleValue();
        if (!std::isfinite(value)) return fail("Non-finite number (" + number.description() + ")");
        // "-0" would read back as the integer 0.
        if (value == 0 && std::signbit(value)) return append("-0.0");
        written = std::to_chars(digits, digits + kLongestNumber, value);
        break;
      }
    }
    size_ += static_cast<std::size_t>(written.ptr - digits);
    return true;
  }

  bool string(std::string_view text) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    push('"');
    std::size_t unescaped = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      if (i + 8 <= text.size() && !needsEscapeInWord(text.data() + i)) {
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

  // Whether any of eight bytes is a control character, a quotation mark or a backslash.
  static bool needsEscapeInWord(const char* bytes) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    auto hasZeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
    const std::uint64_t below0x20 = (word - 0x20 * kOnes) & ~word & kHighBits;
    return (below0x20 | hasZeroByte(word ^ ('"' * kOnes)) | hasZeroByte(word ^ ('\\' * kOnes))) != 0;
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
