#include "Vestiquarion_macOS/text/substring.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <climits>
#include <cstring>
#include <memory>

#include "platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

namespace {

// The character break iterator that every walk copies: building one from its rules costs ten times
// more than cloning it. Null when ICU cannot make one.
const icu::BreakIterator* characterIteratorPrototype() {
  static const icu::BreakIterator* const prototype = []() -> const icu::BreakIterator* {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? iterator.release() : nullptr;
  }();
  return prototype;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// True when none of the eight bytes is CR; meaningful for ASCII bytes only.
constexpr bool hasNoCR(std::uint64_t asciiWord) {
  const std::uint64_t x = asciiWord ^ (kLowBits * '\r');
  return ((x - kLowBits) & ~x & kHighBits) == 0;
}

// Walks a well-formed text from its start, one character at a time. Two adjacent ASCII characters
// always have a boundary between them, CR LF excepted, since no ASCII character extends, joins,
// prepends or pairs: so the walk steps over ASCII itself and asks ICU only beside other characters.
class CharacterWalk {
 public:
  explicit CharacterWalk(std::string_view text) noexcept : text_(text) {}
  CharacterWalk(const CharacterWalk&) = delete;
  CharacterWalk& operator=(const CharacterWalk&) = delete;
  ~CharacterWalk() {
    iterator_.reset();
    if (utextOpen_) utext_close(&utext_);
  }

  [[nodiscard]] std::size_t position() const noexcept { return position_; }

  // Moves past `count` more characters. False when the text ends first or ICU fails.
  [[nodiscard]] bool skip(std::uint64_t count) {
    const std::size_t size = text_.size();
    while (count > 0) {
      if (position_ == size) return false;
      if (byte(position_) < 0x80) {
        if (count >= 8 && size - position_ >= 9) {
          std::uint64_t word;
          std::memcpy(&word, text_.data() + position_, 8);
          if ((word & kHighBits) == 0 && byte(position_ + 8) < 0x80 && hasNoCR(word)) {
            position_ += 8;
            count -= 8;
            continue;
          }
        }
        std::size_t next = position_ + 1;
        if (next == size || byte(next) < 0x80) {
          if (text_[position_] == '\r' && next < size && text_[next] == '\n') ++next;
          position_ = next;
          --count;
          continue;
        }
      }
      if (!icuStep()) return false;
      --count;
    }
    return true;
  }

 private:
  [[nodiscard]] unsigned char byte(std::size_t index) const noexcept {
    return static_cast<unsigned char>(text_[index]);
  }

  // Moves position_ (a boundary) to the boundary that ICU finds after it.
  [[nodiscard]] bool icuStep() {
    if (!iterator_ && !open()) return false;
    // Where the iterator stopped last, it goes on directly; elsewhere it has to find its way in.
    const std::int32_t found =
        icuPosition_ == position_ ? iterator_->next() : iterator_->following(static_cast<std::int32_t>(position_));
    if (found == icu::BreakIterator::DONE || static_cast<std::size_t>(found) <= position_) return false;
    position_ = icuPosition_ = static_cast<std::size_t>(found);
    return true;
  }

  [[nodiscard]] bool open() {
    // ICU's break offsets are 32-bit.
    if (text_.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const icu::BreakIterator* prototype = characterIteratorPrototype();
    if (prototype == nullptr) return false;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&utext_, text_.data(), static_cast<std::int64_t>(text_.size()), &status);
    if (U_FAILURE(status)) return false;
    utextOpen_ = true;
    std::unique_ptr<icu::BreakIterator> iterator(prototype->clone());
    if (!iterator) return false;
    iterator->setText(&utext_, status);
    if (U_FAILURE(status)) return false;
    iterator_ = std::move(iterator);
    return true;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t icuPosition_ = 0;  // the iterator's, once it exists
  UText utext_ = UTEXT_INITIALIZER;
  bool utextOpen_ = false;
  std::unique_ptr<icu::BreakIterator> iterator_;
};

// Characters [first, first + count) of well-formed text; absent when the text has fewer.
std::optional<std::string> characters(std::string_view text, std::uint64_t first, std::uint64_t count) {
  // No text has more characters than bytes, so a range beyond the bytes needs no walk.
  if (first > text.size() || count > text.size() - first) return std::nullopt;
  CharacterWalk walk(text);
  if (!walk.skip(first)) return std::nullopt;
  const std::size_t start = walk.position();
  if (!walk.skip(count)) return std::nullopt;
  return std::string(text.substr(start, walk.position() - start));
}

std::optional<std::string> charactersOfText(std::string_view text, std::uint64_t first, std::uint64_t count) {
  if (platform::utf8::isWellFormed(text)) return characters(text, first, count);
  return characters(platform::utf8::repaired(text), first, count);
}

}  // namespace

std::optional<std::string> subscript(std::string_view text, std::int64_t lower, std::int64_t upper) {
  if (lower < 0 || upper < lower) return std::nullopt;
  const auto first = static_cast<std::uint64_t>(lower);
  return charactersOfText(text, first, static_cast<std::uint64_t>(upper) - first + 1);
}

std::optional<std::string> substring(std::string_view text, platform::NSRange range) {
  // The end, location + length, must not overflow.
  if (range.location < 0 || range.length < 0 || range.length > INT64_MAX - range.location) return std::nullopt;
  return charactersOfText(text, static_cast<std::uint64_t>(range.location), static_cast<std::uint64_t>(range.length));
}

std::string to_s(platform::NSRange range) { return platform::NSValue::valueWithRange(range)->description(); }

}  // namespace Vestiquarion_macOS
