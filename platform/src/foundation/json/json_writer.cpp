#include "foundation/json/json_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/text/decimal_digits.hpp"
#include "foundation/json/json_error.hpp"
#include "foundation/json/json_number_text.hpp"
#include "foundation/json/json_text_size.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/data.hpp"
#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"
#include "Vestiquarion_macOS/platform/foundation/null.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/runtime/class.hpp"

namespace Vestiquarion_macOS::platform::internal {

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
//
// The end of the text and the end of the room after it are a Cursor passed from step to step and
// handed back by each step (null on a refusal), so that both stay in registers: the bytes written
// may alias any member, which the compiler would otherwise reload after every store. For the same
// reason the items of a container are taken by a loop that keeps its position in locals, and writes
// the plain leaves (numbers, texts, null) in place; it hands back to write() at a container.
// Room is asked for once per step: each step begins with kSlack bytes free, enough for all of its
// pieces of a fixed size (comma, colon, number, literal, bracket). Texts and indentation, which
// have no such bound, ask for their own room and leave kSlack free behind them.
//
// A text longer than its bound is refused (a Refusal thrown from grow): once the text passes
// kCountFrom and a shared container (one that something else also holds) was met, the least size
// of the whole text is counted on the tree as it is shared, so that a sub-tree written out on
// every path to it is refused before it is written, in time and memory that follow the distinct
// containers. Only a shared container that holds something can make the text grow so, so a tree
// without one is never counted. What the count cannot foresee (escapes, numbers, pretty whitespace) is refused
// when the text itself passes the bound.
class TextWriter {
 public:
  // Compact text has no whitespace at all; pretty text puts each item on a line of its own,
  // indented by its depth, and " : " between a key and its value.
  enum class Layout { compact, pretty };

  TextWriter(Layout layout, std::size_t longest) : pretty_(layout == Layout::pretty), longest_(longest) {}

  bool write(const NSObject* root) {
    root_ = root;
    Cursor cursor = value(grow(nullptr, kSlack), root);
    while (cursor.at != nullptr && !frames_.empty()) {
      cursor = frames_.back().array != nullptr ? arrayItems(cursor) : dictionaryItems(cursor);
    }
    if (cursor.at == nullptr) return false;
    assert(frames_.empty());
    chunks_.back().size = static_cast<std::size_t>(cursor.at - chunks_.back().bytes.get());
    if (written_ + chunks_.back().size > longest_) throw Refusal{tooLong()};
    return true;
  }

  // The text that write() made, in one piece.
  [[nodiscard]] std::vector<unsigned char> text() const {
    std::size_t size = 0;
    for (const Chunk& chunk : chunks_) size += chunk.size;
    std::vector<unsigned char> text;
    // The slack lets a reader parse the text where it is; it holds zeros, as NSData promises.
    text.reserve(size + NSData::kReadableSlack);
    for (const Chunk& chunk : chunks_) text.insert(text.end(), chunk.bytes.get(), chunk.bytes.get() + chunk.size);
    std::fill_n(text.data() + text.size(), NSData::kReadableSlack, 0);
    return text;
  }
  [[nodiscard]] const std::string& problem() const noexcept { return problem_; }

  // Thrown when the text would pass its bound, or the count of its size meets a container that
  // contains itself.
  struct Refusal {
    std::string reason;
  };

 private:
  using Byte = unsigned char;

  // The end of the text written so far (null after a refusal), and the end of the room for it.
  struct Cursor {
    Byte* at = nullptr;
    Byte* limit = nullptr;
  };

  // How many items ahead a container's objects are asked for: in a long container as far as the
  // time it takes memory to answer at a few nanoseconds an item (1M integers: 64 places ahead were
  // ~25% faster than 16); a short one would get none that far.
  static constexpr std::size_t prefetchDistance(std::size_t count) noexcept { return count >= 1024 ? 64 : 16; }
  // The fixed-size pieces of one step: a comma, " : ", and the longest of a number (the room
  // writeDouble uses, or a sign and the room writeDecimal uses), a literal or brackets.
  static constexpr std::size_t kSlack = 64;
  static_assert(1 + 3 + std::max(kLongestDoubleText, 1 + kDecimalRoom) <= kSlack);

  static constexpr std::size_t kFirstChunkSize = 16 * 1024;
  // Smaller texts are written without counting first: counting costs a walk of the tree, and
  // the longest text written before it is short.
  static constexpr std::size_t kCountFrom = std::size_t{1} << 20;

  // A part of the text: its bytes, how many of them are written, and how many there are.
  struct Chunk {
    std::unique_ptr<Byte[]> bytes;
    std::size_t size;
    std::size_t capacity;
  };

  struct Frame {
    const NSObject* container;
    const NSArray* array;
    const id* elements;
    const NSDictionary::Entry* entries;
    std::size_t next;
    std::size_t count;
  };

  // Writes the top frame's array items from its next one on, until one is a container, which it
  // opens (its frame is then on top), or the array ends (its frame is then gone).
  Cursor arrayItems(Cursor cursor) {
    Frame& frame = frames_.back();
    const id* const elements = frame.elements;
    const std::size_t count = frame.count;
    const std::size_t distance = prefetchDistance(count);
    for (std::size_t next = frame.next; next < count; ++next) {
      cursor = separator(cursor, next);
      // The items are objects of their own, met in order: asking for those some places ahead
      // early hides most of the wait for memory.
      if (next + distance < count) __builtin_prefetch(elements[next + distance].get());
      const NSObject* const item = elements[next].get();
      if (const Cursor written = plainLeaf(cursor, item); written.at != nullptr) {
        cursor = written;
        continue;
      }
      frame.next = next + 1;
      return otherValue(cursor, item);
    }
    return close(cursor, ']');
  }

  // The same for the top frame's dictionary entries, each key written before its value.
  Cursor dictionaryItems(Cursor cursor) {
    Frame& frame = frames_.back();
    const NSDictionary::Entry* const entries = frame.entries;
    const std::size_t count = frame.count;
    const std::size_t distance = prefetchDistance(count);
    for (std::size_t next = frame.next; next < count; ++next) {
      cursor = separator(cursor, next);
      if (next + distance < count) {
        __builtin_prefetch(entries[next + distance].first.get());
        __builtin_prefetch(entries[next + distance].second.get());
      }
      const auto& [key, object] = entries[next];
      const auto* keyString = objectAs<const NSString>(key.get());
      if (keyString == nullptr) {
        return fail("Dictionary key of a class other than NSString (" + classNameOf(key.get()) + ")");
      }
      cursor = string(cursor, keyString->view());
      cursor = pretty_ ? put(cursor, " : ") : put(cursor, ":");
      const NSObject* const item = object.get();
      if (const Cursor written = plainLeaf(cursor, item); written.at != nullptr) {
        cursor = written;
        continue;
      }
      frame.next = next + 1;
      return otherValue(cursor, item);
    }
    return close(cursor, '}');
  }

  // Room for the next item's step, the comma before it (but the first), and in pretty text its line.
  Cursor separator(Cursor cursor, std::size_t index) {
    cursor = reserve(cursor, kSlack);
    if (index != 0) *cursor.at++ = ',';
    if (pretty_) cursor = newline(cursor, frames_.size());
    return cursor;
  }

  // Ends the top frame's container with its closing bracket.
  Cursor close(Cursor cursor, Byte closing) {
    frames_.pop_back();
    cursor = reserve(cursor, kSlack);
    if (pretty_) cursor = newline(cursor, frames_.size());
    *cursor.at++ = closing;
    return cursor;
  }

  // Writes a leaf, or the opening of a container whose items the loop in write() then takes.
  Cursor value(Cursor cursor, const NSObject* object) {
    if (const Cursor written = plainLeaf(cursor, object); written.at != nullptr) return written;
    return otherValue(cursor, object);
  }

  // The same for what plainLeaf left: nil, a container, a subclass, a double that is not finite.
  Cursor otherValue(Cursor cursor, const NSObject* object) {
    // Of the step's kSlack bytes, the separators (a comma, " : ") may have taken theirs.
    assert(cursor.at != nullptr && static_cast<std::size_t>(cursor.limit - cursor.at) + 1 + 3 >= kSlack);
    if (object == nullptr) return fail("Nothing to write (nil)");
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(NSDictionary)) return open(cursor, static_cast<const NSDictionary&>(*object));
    if (&type == &typeid(NSArray)) return open(cursor, static_cast<const NSArray&>(*object));
    return subclassValue(cursor, object);
  }

  // Writes a number that JSON can hold, a text or null, an object of the class itself; for anything
  // else (nil, a container, a subclass, a double that is not finite) writes nothing and hands back a
  // null cursor. Objects of the classes themselves are told apart by their type alone, which is far
  // cheaper than a dynamic_cast.
  [[gnu::always_inline]] Cursor plainLeaf(Cursor cursor, const NSObject* object) {
    if (object == nullptr) return {};
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(NSNumber)) return numberText(cursor, static_cast<const NSNumber&>(*object));
    if (&type == &typeid(NSString)) return string(cursor, static_cast<const NSString&>(*object).view());
    if (&type == &typeid(NSNull)) return put(cursor, "null");
    return {};
  }

  [[gnu::noinline]] Cursor subclassValue(Cursor cursor, const NSObject* object) {
    if (const auto* string = dynamic_cast<const NSString*>(object)) return this->string(cursor, string->view());
    if (const auto* number = dynamic_cast<const NSNumber*>(object)) return this->number(cursor, *number);
    if (const auto* dictionary = dynamic_cast<const NSDictionary*>(object)) return open(cursor, *dictionary);
    if (const auto* array = dynamic_cast<const NSArray*>(object)) return open(cursor, *array);
    if (dynamic_cast<const NSNull*>(object) != nullptr) return put(cursor, "null");
    return fail("Object of a class that JSON cannot hold (" + classNameOf(object) + ")");
  }

  Cursor open(Cursor cursor, const NSDictionary& dictionary) {
    return open(cursor, &dictionary, nullptr, &dictionary, dictionary.count());
  }
  Cursor open(Cursor cursor, const NSArray& array) { return open(cursor, &array, &array, nullptr, array.count()); }

  Cursor open(Cursor cursor, const NSObject* container, const NSArray* array, const NSDictionary* dictionary,
              std::size_t count) {
    if (frames_.size() == kMaximumDepth) {
      for (const Frame& frame : frames_) {
        if (frame.container == container) return fail("A container that contains itself");
      }
      return fail("Nesting deeper than 512 levels");
    }
    if (count == 0) return put(cursor, array != nullptr ? "[]" : "{}");
    // (The root is written once however many hold it; an empty one, which a reader may share,
    // adds two bytes however often it is met.)
    if (!counted_ && !frames_.empty() && !container->isUniquelyReferenced()) {
      metShared_ = true;
      if (written_ + static_cast<std::size_t>(cursor.at - chunks_.back().bytes.get()) > countFrom()) countSize();
    }
    frames_.push_back({container, array, array != nullptr ? array->objects().data() : nullptr,
                       dictionary != nullptr ? dictionary->entries().data() : nullptr, 0, count});
    *cursor.at++ = array != nullptr ? '[' : '{';
    return cursor;
  }

  Cursor number(Cursor cursor, const NSNumber& number) {
    const Cursor written = numberText(cursor, number);
    if (written.at == nullptr) return fail("Non-finite number (" + number.description() + ")");
    return written;
  }

  // The number's text, or a null cursor for a double that is not finite (JSON has no text for it).
  [[gnu::always_inline]] static Cursor numberText(Cursor cursor, const NSNumber& number) noexcept {
    switch (number.kind()) {
      case NSNumber::Kind::signedInteger: {
        const long long value = number.longLongValue();
        const auto magnitude = static_cast<std::uint64_t>(value);
        if (value >= 0) return digitsEnd(cursor, writeDecimal(magnitude, asChars(cursor.at)));
        *cursor.at = '-';
        return digitsEnd(cursor, writeDecimal(0 - magnitude, asChars(cursor.at + 1)));
      }
      case NSNumber::Kind::floating: {
        const double value = number.doubleValue();
        if (!std::isfinite(value)) return {};
        return digitsEnd(cursor, writeDouble(asChars(cursor.at), value));
      }
      case NSNumber::Kind::unsignedInteger:
        return digitsEnd(cursor, writeDecimal(number.unsignedLongLongValue(), asChars(cursor.at)));
      case NSNumber::Kind::boolean:
        break;
    }
    return put(cursor, number.boolValue() ? "true" : "false");
  }

  static char* asChars(Byte* at) noexcept { return reinterpret_cast<char*>(at); }
  static Cursor digitsEnd(Cursor cursor, char* end) noexcept { return {reinterpret_cast<Byte*>(end), cursor.limit}; }

  // Most texts need no escape at all: those are checked a word at a time and copied whole.
  Cursor string(Cursor cursor, std::string_view text) {
    const std::size_t length = text.size();
    if (const std::size_t clean = cleanPrefix(text); clean != length) return escapedString(cursor, text, clean);
    cursor = reserve(cursor, length + 2 + kSlack);
    Byte* const at = cursor.at;
    at[0] = '"';
    copyText(at + 1, text.data(), length);
    at[length + 1] = '"';
    return {at + length + 2, cursor.limit};
  }

  // Copies the bytes of a text. Most texts (keys above all) are short: those are copied by two
  // moves of a fixed size that overlap, with no call into the C library's memcpy.
  static void copyText(Byte* to, const char* from, std::size_t length) noexcept {
    if (length > 16) {
      std::memcpy(to, from, length);
    } else if (length >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + length - 8, from + length - 8, 8);
    } else if (length >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + length - 4, from + length - 4, 4);
    } else if (length != 0) {
      to[0] = static_cast<Byte>(from[0]);
      to[length / 2] = static_cast<Byte>(from[length / 2]);
      to[length - 1] = static_cast<Byte>(from[length - 1]);
    }
  }

  // Copies the text a word at a time into room reserved for the worst case of a block of it (every
  // byte escaped), so that a word is stored whole and the cursor moved past its bytes that stand as
  // they are. On a little-endian machine a word's first byte to escape is found at once from its
  // escape bits, whose lowest flagged byte is exact (a false flag needs a borrow from a byte below).
  // The first `clean` bytes are known to stand as they are; the last few are a word too.
  [[gnu::noinline]] Cursor escapedString(Cursor cursor, std::string_view text, std::size_t clean) {
    constexpr std::size_t kBlock = 512;
    const char* const bytes = text.data();
    const std::size_t length = text.size();
    cursor = reserve(cursor, 1 + clean + kSlack);
    *cursor.at++ = '"';
    copyText(cursor.at, bytes, clean);
    cursor.at += clean;
    std::size_t i = clean;
    while (i < length) {
      const std::size_t blockEnd = std::min(length, i + kBlock);
      // The last word may take up to 7 bytes past the block: their worst case fits in kSlack.
      cursor = reserve(cursor, (blockEnd - i) * kLongestEscape + kSlack);
      Byte* out = cursor.at;
      while (i < blockEnd) {
        const std::uint64_t word = wordFrom(bytes, i, length);
        std::memcpy(out, &word, sizeof word);
        const std::uint64_t bits = escapeBits(word);
        if (bits == 0) {
          const std::size_t taken = std::min<std::size_t>(8, length - i);
          i += taken;
          out += taken;
          continue;
        }
        if constexpr (std::endian::native == std::endian::little) {
          const auto cleanBytes = static_cast<std::size_t>(std::countr_zero(bits)) / 8;
          i += cleanBytes;
          out += cleanBytes;
        }
        out = escapedByte(out, static_cast<unsigned char>(bytes[i++]));
      }
      cursor.at = out;
    }
    cursor = reserve(cursor, 1 + kSlack);
    *cursor.at++ = '"';
    return cursor;
  }

  // The eight bytes of the text from i, or the fewer left before its end with spaces after them
  // (which stand as they are, and leave the lowest flagged byte exact).
  static std::uint64_t wordFrom(const char* bytes, std::size_t i, std::size_t length) noexcept {
    if (i + 8 <= length) return wordAt(bytes + i);
    constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
    const std::size_t left = length - i;
    if constexpr (std::endian::native == std::endian::little) {
      // The text's last word, moved down past the bytes already taken.
      if (length >= 8) return wordAt(bytes + length - 8) >> (8 * (8 - left)) | kSpaces << (8 * left);
    }
    char word[8];
    std::memset(word, ' ', sizeof word);
    std::memcpy(word, bytes + i, left);
    return wordAt(word);
  }

  // Writes the byte, escaped when it must be, into room already reserved.
  static Byte* escapedByte(Byte* out, unsigned char byte) noexcept {
    constexpr char kHexDigits[] = "0123456789abcdef";
    const char escape = kEscapes[byte];
    if (escape == 0) {
      *out = byte;
      return out + 1;
    }
    out[0] = '\\';
    out[1] = static_cast<Byte>(escape);
    if (escape != 'u') return out + 2;
    out[2] = '0';
    out[3] = '0';
    out[4] = static_cast<Byte>(kHexDigits[byte >> 4]);
    out[5] = static_cast<Byte>(kHexDigits[byte & 0x0F]);
    return out + kLongestEscape;
  }
  static constexpr std::size_t kLongestEscape = 6;
  // What escapedString's last word in a block may write past the block's room.
  static_assert(7 * kLongestEscape + sizeof(std::uint64_t) <= kSlack);

  // How many bytes at the start of the text certainly stand as they are: all of them when none is
  // a control character, a quotation mark or a backslash. Texts of four bytes or more are read in
  // words, the last one overlapping the one before; shorter ones are gathered into a word padded
  // with spaces.
  static std::size_t cleanPrefix(std::string_view text) noexcept {
    const char* const bytes = text.data();
    const std::size_t length = text.size();
    if (length >= 8) {
      std::size_t i = 0;
      for (; i + 16 <= length; i += 16) {
        if ((escapeBits(wordAt(bytes + i)) | escapeBits(wordAt(bytes + i + 8))) != 0) return i;
      }
      if (i + 8 <= length && escapeBits(wordAt(bytes + i)) != 0) return i;
      // The bytes before the last word were all read clean above.
      return escapeBits(wordAt(bytes + length - 8)) != 0 ? length - 8 : length;
    }
    if (length >= 4) {
      return escapeBits(halfWordAt(bytes) | halfWordAt(bytes + length - 4) << 32) != 0 ? 0 : length;
    }
    if (length == 0) return 0;
    constexpr std::uint64_t kSpaces = 0x2020202020000000ULL;
    const std::uint64_t gathered = static_cast<unsigned char>(bytes[0]) |
                                   std::uint64_t{static_cast<unsigned char>(bytes[length / 2])} << 8 |
                                   std::uint64_t{static_cast<unsigned char>(bytes[length - 1])} << 16;
    return escapeBits(gathered | kSpaces) != 0 ? 0 : length;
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

  Cursor newline(Cursor cursor, std::size_t depth) {
    cursor = reserve(cursor, 1 + 2 * depth + kSlack);
    cursor.at[0] = '\n';
    std::memset(cursor.at + 1, ' ', 2 * depth);
    cursor.at += 1 + 2 * depth;
    return cursor;
  }

  // The cursor, with at least `count` bytes free after it.
  Cursor reserve(Cursor cursor, std::size_t count) {
    return static_cast<std::size_t>(cursor.limit - cursor.at) >= count ? cursor : grow(cursor.at, count);
  }
  // Closes the chunk that ends at `out` (none when it is null) and starts the next one, twice as
  // large: the text is never moved while it grows, as one growing buffer would be at each
  // doubling, and a text too large for memory still meets a refusal before it has taken much.
  // Hands back the start of the new chunk, with at least `count` bytes of room.
  [[gnu::noinline]] Cursor grow(Byte* out, std::size_t count) {
    std::size_t capacity = kFirstChunkSize;
    if (out != nullptr) {
      Chunk& last = chunks_.back();
      last.size = static_cast<std::size_t>(out - last.bytes.get());
      written_ += last.size;
      if (written_ > longest_) throw Refusal{tooLong()};
      capacity = std::min(2 * last.capacity, longest_ - written_ + kSlack);
    }
    if (!counted_ && metShared_ && written_ + count > countFrom()) countSize();
    capacity = std::max(capacity, count);
    chunks_.push_back({std::unique_ptr<Byte[]>(new Byte[capacity]), 0, capacity});
    Byte* const start = chunks_.back().bytes.get();
    return {start, start + capacity};
  }
  [[nodiscard]] std::size_t countFrom() const noexcept { return std::min(kCountFrom, longest_); }

  // Refuses the tree when the least size of its text passes the bound.
  [[gnu::noinline]] void countSize() {
    counted_ = true;
    const LeastTextSize least = leastJSONTextSize(root_, longest_);
    if (!least.problem.empty()) throw Refusal{std::string(least.problem)};
    if (least.size > longest_) throw Refusal{tooLong()};
  }

  // Copies a piece into room already reserved.
  static Cursor put(Cursor cursor, std::string_view piece) noexcept {
    std::memcpy(cursor.at, piece.data(), piece.size());
    cursor.at += piece.size();
    return cursor;
  }

  [[gnu::noinline]] Cursor fail(std::string what) {
    problem_ = std::move(what);
    return {};
  }

  [[nodiscard]] std::string tooLong() const { return "A text longer than " + std::to_string(longest_) + " bytes"; }

  bool pretty_;
  std::size_t longest_;
  const NSObject* root_ = nullptr;
  // The bytes of the chunks before the last, whether a shared container was met, and whether the
  // size was counted.
  std::size_t written_ = 0;
  bool metShared_ = false;
  bool counted_ = false;
  std::vector<Frame> frames_;
  std::vector<Chunk> chunks_;
  std::string problem_;
};

}  // namespace

Ref<NSData> writeJSON(const id& object, NSJSONWritingOptions options, std::size_t longest, Ref<NSError>* error) {
  if (error != nullptr) *error = nullptr;
  if ((options & NSJSONWritingFragmentsAllowed) == 0 && dynamic_cast<const NSArray*>(object.get()) == nullptr &&
      dynamic_cast<const NSDictionary*>(object.get()) == nullptr) {
    reportWriteError(error, "The top level is neither an array nor a dictionary (" +
                                (object ? classNameOf(object.get()) : std::string("nil")) + ")");
    return nullptr;
  }
  // A text too long or too large for memory is a refusal like any other; the partial text goes
  // with the writer.
  try {
    // (A copy of the bound: a reference to it would make it a symbol of the library.)
    const auto layout =
        (options & NSJSONWritingPrettyPrinted) != 0 ? TextWriter::Layout::pretty : TextWriter::Layout::compact;
    TextWriter writer(layout, std::min(longest, std::size_t{NSJSONSerialization::kLongestText}));
    if (!writer.write(object.get())) {
      reportWriteError(error, writer.problem());
      return nullptr;
    }
    return make<NSData>(writer.text());
  } catch (const TextWriter::Refusal& refusal) {
    reportWriteError(error, refusal.reason);
    return nullptr;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  reportWriteError(error, "Out of memory for the text");
  return nullptr;
}

}  // namespace Vestiquarion_macOS::platform::internal
