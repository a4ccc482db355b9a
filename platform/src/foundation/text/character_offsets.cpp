#include <unicode/brkiter.h>
#include <unicode/rbbi.h>
#include <unicode/udata.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>

#include "foundation/text/grapheme_classes.hpp"
#include "foundation/objects/thread_object.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"

namespace Vestiquarion_macOS::platform::unicode {

namespace {

using namespace internal;

// The character break iterator whose compiled rules every walk's own iterator is made from; null
// while ICU cannot make one (a later call tries again: nothing half-made is kept). Its rules are
// immutable; only their address is read (getBinaryRules, which ICU does not mark const).
//
// It is made from the compiled rules in ICU's data ("char.brk", which the root locale's character
// breaks name) rather than by createCharacterInstance: that opens the locale's resource bundle,
// and on its way sets up ICU's default locale, whose first set-up dereferences a null pointer (or
// locks its own mutex again) when it finds no memory. The data stays open as long as the prototype.
icu::RuleBasedBreakIterator* characterIteratorPrototype() {
  static constinit std::atomic<icu::RuleBasedBreakIterator*> prototype{nullptr};
  static constinit std::atomic<UDataMemory*> prototypeRules{nullptr};
  if (auto* made = prototype.load(std::memory_order_acquire)) return made;
  struct Close {
    void operator()(UDataMemory* data) const noexcept { udata_close(data); }
  };
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UDataMemory, Close> data(udata_open(U_ICUDATA_NAME "-brkitr", "brk", "char", &status));
  if (U_FAILURE(status)) return nullptr;
  const auto* rules = static_cast<const std::uint8_t*>(udata_getMemory(data.get()));
  // Compiled rules start with their magic number, format version and length, 4 bytes each; the
  // constructor checks the first two.
  std::uint32_t length = 0;
  std::memcpy(&length, rules + 8, sizeof length);
  // Declared after the data, so that it goes first.
  auto iterator = std::make_unique<icu::RuleBasedBreakIterator>(rules, length, status);
  if (U_FAILURE(status)) return nullptr;
  icu::RuleBasedBreakIterator* earlier = nullptr;
  if (!prototype.compare_exchange_strong(earlier, iterator.get(), std::memory_order_acq_rel)) return earlier;
  // Kept open for the prototype, which lives as long as the process.
  prototypeRules.store(data.release(), std::memory_order_relaxed);
  return iterator.release();
}

// An iterator made from the prototype's compiled rules rather than by clone(): ICU's copy
// constructor goes on into a copy that had no memory for its caches and crashes, where this
// constructor stops and reports. Null when it cannot be made.
std::unique_ptr<icu::RuleBasedBreakIterator> iteratorFromRules() {
  icu::RuleBasedBreakIterator* prototype = characterIteratorPrototype();
  if (prototype == nullptr) return nullptr;
  std::uint32_t length = 0;
  const std::uint8_t* rules = prototype->getBinaryRules(length);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RuleBasedBreakIterator> iterator(new icu::RuleBasedBreakIterator(rules, length, status));
  if (U_FAILURE(status)) iterator.reset();
  return iterator;
}

// The thread's iterator, which its walks take in turn (making one from the rules costs a few
// times a clone; pointing one at new text costs less than either).
struct ThreadIterator {
  std::unique_ptr<icu::RuleBasedBreakIterator> iterator;
  bool taken = false;
};

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// The high bit of each CR byte among the eight. A borrow can flag a byte beside a CR as well: on a
// little-endian machine only after the first CR, on a big-endian one also before it, where it only
// ends a run of ASCII early.
constexpr std::uint64_t crBytes(std::uint64_t word) {
  const std::uint64_t x = word ^ (kLowBits * '\r');
  return (x - kLowBits) & ~x & kHighBits;
}

// The index in memory order of the first byte whose high bit is set in `flags` (not 0).
constexpr std::size_t firstFlaggedByte(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
  }
}

constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A lookup in the trie costs a fraction of asking ICU for three properties, and building the trie
// costs about as much as 200,000 such questions: a thread that has asked a third of that builds it.
constexpr std::uint32_t kAskedBeforeBuilding = 65536;
thread_local std::uint32_t askedOnThisThread = 0;

// ICU reads a window of the text at a time: its offsets are 32-bit, and a window that ends soon
// after the character asked for spares it boundaries computed ahead and thrown away.
constexpr std::size_t kFirstWindow = 256;
constexpr std::size_t kLongestWindow = INT32_MAX;
constexpr std::size_t kNowhere = SIZE_MAX;

// True when Hangul of class `next` continues the syllable that `last` ends.
constexpr bool continuesSyllable(GraphemeClass last, GraphemeClass next) {
  switch (last) {
    case kL:
      return next == kL || next == kV || next == kLV || next == kLVT;
    case kV:
    case kLV:
      return next == kV || next == kT;
    case kLVT:
    case kT:
      return next == kT;
    default:
      return false;
  }
}

// Walks well-formed text from its start, one character at a time. Most characters are decided here:
// ASCII (no ASCII character extends, joins, prepends or pairs; CR LF is the one pair), a letter, a
// Hangul syllable or a flag with marks that only extend it, and emoji ZWJ sequences. Characters with
// other joiners or prepended marks are ICU's, read in windows that start at a boundary already found.
class CharacterWalk {
 public:
  explicit CharacterWalk(std::string_view text) noexcept : text_(text) {}
  CharacterWalk(const CharacterWalk&) = delete;
  CharacterWalk& operator=(const CharacterWalk&) = delete;
  ~CharacterWalk() {
    ownIterator_.reset();
    if (threadIterator_ != nullptr) threadIterator_->taken = false;
    if (utextOpen_) utext_close(&utext_);
  }

  [[nodiscard]] std::size_t position() const noexcept { return position_; }

  // Moves past `count` more characters. False when the text ends first or ICU fails.
  [[nodiscard]] bool skip(std::uint64_t count) {
    const std::size_t size = text_.size();
    while (count > 0) {
      if (position_ == size) return false;
      if (icuPosition_ != position_) {
        if (count >= 2 && byte(position_) < 0x80) {
          const std::size_t run = asciiCharacters(count);
          position_ += run;
          count -= run;
          if (count == 0) break;
          if (position_ == size) return false;
        }
        const std::size_t end = simpleCharacterEnd();
        if (end != kNowhere) {
          position_ = end;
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

  [[nodiscard]] const std::uint8_t* bytes(std::size_t index) const noexcept {
    return reinterpret_cast<const std::uint8_t*>(text_.data()) + index;
  }

  // How many characters the ASCII from position_ makes on its own, at most `limit`: the bytes before
  // the first CR or non-ASCII byte, less the last when a non-ASCII byte follows it (it may be a mark
  // on it). Read eight bytes at a time, so a short tail is left to the caller.
  [[nodiscard]] std::size_t asciiCharacters(std::uint64_t limit) const noexcept {
    const std::size_t size = text_.size();
    std::size_t at = position_;
    while (size - at >= 8 && at - position_ < limit) {
      std::uint64_t word;
      std::memcpy(&word, text_.data() + at, 8);
      const std::uint64_t stops = (word & kHighBits) | crBytes(word);
      if (stops != 0) {
        at += firstFlaggedByte(stops);
        break;
      }
      at += 8;
    }
    if (at != position_ && at < size && byte(at) >= 0x80) --at;
    return static_cast<std::size_t>(std::min<std::uint64_t>(at - position_, limit));
  }

  // The class of the code point at `at`, which moves past it.
  [[nodiscard]] GraphemeClass classAt(const std::uint8_t*& at) const noexcept {
    const std::uint8_t lead = *at;
    if (lead < 0x80) {
      ++at;
      return lead == '\r' ? kCR : lead < 0x20 || lead == 0x7F ? kControl : kBase;
    }
    // Fetched on first need, so that ASCII text never looks for them. Until the trie is built, ICU is
    // asked code point by code point; this thread builds it once it has asked kAskedBeforeBuilding
    // times. Without the trie ICU fails as well.
    if (classes_ == nullptr && (classes_ = builtGraphemeClasses()) == nullptr) {
      if (askedOnThisThread < kAskedBeforeBuilding) {
        ++askedOnThisThread;
        std::int32_t length = 0;
        UChar32 code = 0;
        U8_NEXT(at, length, bytes(text_.size()) - at, code);
        at += length;
        return graphemeClassOf(code);
      }
      if ((classes_ = graphemeClasses()) == nullptr) return kUndecided;
    }
    std::uint32_t value;
    UCPTRIE_FAST_U8_NEXT(classes_, UCPTRIE_8, at, bytes(text_.size()), value);
    return static_cast<GraphemeClass>(value);
  }

  // The end of the character at position_ when it is ASCII, or a letter, Hangul syllable or flag with
  // marks alone; kNowhere when ICU has to decide.
  [[nodiscard]] std::size_t simpleCharacterEnd() const noexcept {
    const std::uint8_t* const limit = bytes(text_.size());
    const std::uint8_t* at = bytes(position_);
    const GraphemeClass first = classAt(at);
    switch (first) {
      case kCR:
        if (at != limit && *at == '\n') ++at;
        [[fallthrough]];
      case kControl:
        return static_cast<std::size_t>(at - bytes(0));
      case kBase:
      case kPictograph:
      case kMark:
      case kSpacingMark:
        break;
      case kRegional: {
        // position_ is a boundary, so this indicator starts a pair.
        const std::uint8_t* next = at;
        if (at != limit && classAt(next) == kRegional) at = next;
        break;
      }
      case kL:
      case kV:
      case kT:
      case kLV:
      case kLVT:
        for (GraphemeClass last = first; at != limit;) {
          const std::uint8_t* next = at;
          const GraphemeClass following = classAt(next);
          if (!continuesSyllable(last, following)) break;
          last = following;
          at = next;
        }
        break;
      default:
        return kNowhere;
    }
    // A ZWJ after a pictograph and Extend marks joins the pictograph after it (an emoji ZWJ sequence);
    // a spacing mark in between keeps it from joining. Any other joiner is ICU's to judge.
    bool joins = first == kPictograph;
    while (at != limit && *at >= 0x80) {
      const std::uint8_t* next = at;
      const GraphemeClass following = classAt(next);
      if (following == kMark || following == kSpacingMark) {
        joins = joins && following == kMark;
        at = next;
        continue;
      }
      if (following == kZWJ && joins) {
        const std::uint8_t* after = next;
        if (after == limit || classAt(after) != kPictograph) return kNowhere;
        at = after;
        continue;
      }
      // Undecided: without the classes (memory is short) a mark cannot be told from a base.
      if (following == kZWJ || following == kJoiner || following == kUndecided) return kNowhere;
      break;
    }
    return static_cast<std::size_t>(at - bytes(0));
  }

  // Moves position_ (a boundary) to the next boundary that ICU finds.
  [[nodiscard]] bool icuStep() {
    std::size_t length = kFirstWindow;
    for (;;) {
      if (icuPosition_ != position_ && !openWindow(length)) return false;
      const std::int32_t found = iterator_->next();
      if (found == icu::BreakIterator::DONE) return false;
      const std::size_t end = windowStart_ + static_cast<std::size_t>(found);
      if (end <= position_) return false;
      if (end < windowEnd_ || windowEndIsBoundary_) {
        position_ = end;
        icuPosition_ = end == windowEnd_ ? kNowhere : end;
        return true;
      }
      // ICU stopped where its window ends, which need not be a boundary: look again from position_
      // with a window twice as long as what this character has been seen to span. A character that
      // outgrows the longest window ICU can read is beyond it.
      if (windowStart_ == position_ && length == kLongestWindow) return false;
      length = std::max(kFirstWindow, std::min(kLongestWindow, 2 * (windowEnd_ - position_)));
      icuPosition_ = kNowhere;
    }
  }

  // Points ICU at text from position_, `length` bytes or fewer: up to the first ASCII character that
  // surely begins a character, else up to the last code point that fits.
  [[nodiscard]] bool openWindow(std::size_t length) {
    if (!iterator_ && !makeIterator()) return false;
    const std::size_t size = text_.size();
    std::size_t end = size - position_ <= length ? size : position_ + length;
    while (end < size && isContinuation(byte(end))) --end;
    windowEndIsBoundary_ = end == size;
    const std::size_t searchEnd = std::min(end, position_ + kFirstWindow);
    for (std::size_t at = position_ + 1; at < searchEnd; ++at) {
      if (byte(at) < 0x80 && surelyBeginsCharacter(at)) {
        end = at;
        windowEndIsBoundary_ = true;
        break;
      }
    }
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&utext_, text_.data() + position_, static_cast<std::int64_t>(end - position_), &status);
    if (U_FAILURE(status)) return false;
    utextOpen_ = true;
    iterator_->setText(&utext_, status);
    if (U_FAILURE(status)) return false;
    windowStart_ = icuPosition_ = position_;
    windowEnd_ = end;
    return true;
  }

  // For the ASCII character at `at`: true unless the code point before it is CR or prepends.
  [[nodiscard]] bool surelyBeginsCharacter(std::size_t at) const noexcept {
    std::size_t previous = at - 1;
    while (previous > position_ && isContinuation(byte(previous))) --previous;
    const std::uint8_t* code = bytes(previous);
    const GraphemeClass before = classAt(code);
    return before != kCR && before != kPrepend && code == bytes(at);
  }

  // The thread's iterator when it is free (a walk inside another has one of its own, and so has
  // one on a thread that keeps none: memory is short, or the thread is ending).
  [[nodiscard]] bool makeIterator() {
    ThreadIterator* kept = platform::internal::ThreadObject<ThreadIterator>::get();
    if (kept != nullptr && !kept->taken) {
      if (!kept->iterator) kept->iterator = iteratorFromRules();
      if (kept->iterator) {
        kept->taken = true;
        threadIterator_ = kept;
        iterator_ = kept->iterator.get();
        return true;
      }
    }
    ownIterator_ = iteratorFromRules();
    iterator_ = ownIterator_.get();
    return iterator_ != nullptr;
  }

  std::string_view text_;
  mutable const UCPTrie* classes_ = nullptr;
  std::size_t position_ = 0;
  std::size_t icuPosition_ = kNowhere;  // where ICU's iterator stands, when it is inside its window
  std::size_t windowStart_ = 0;
  std::size_t windowEnd_ = 0;
  bool windowEndIsBoundary_ = false;
  UText utext_ = UTEXT_INITIALIZER;
  bool utextOpen_ = false;
  icu::RuleBasedBreakIterator* iterator_ = nullptr;
  std::unique_ptr<icu::RuleBasedBreakIterator> ownIterator_;
  ThreadIterator* threadIterator_ = nullptr;
};

}  // namespace

std::optional<CharacterOffsets> characterOffsets(std::string_view text, std::uint64_t first, std::uint64_t count) {
  // No text has more characters than bytes, so a range beyond the bytes needs no walk.
  if (first > text.size() || count > text.size() - first) return std::nullopt;
  CharacterWalk walk(text);
  if (!walk.skip(first)) return std::nullopt;
  const std::size_t start = walk.position();
  if (!walk.skip(count)) return std::nullopt;
  return CharacterOffsets{start, walk.position()};
}

}  // namespace Vestiquarion_macOS::platform::unicode
