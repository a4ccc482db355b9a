#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/objects/object_chunks.hpp"
#include "foundation/text/text_hash.hpp"
#include "Vestiquarion_macOS/platform/foundation/number.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"

namespace Vestiquarion_macOS::platform::internal {

// Leaves that repeat within one document (keys above all, short strings and integers) are made
// once and shared, which is safe because they are immutable. The cache is direct-mapped and sized
// by the document: a miss just takes over the slot, so it never grows and never searches.
// New leaves are placed in the document's chunks.
// Keys, string values and integers are each looked up while they repeat enough to be worth it:
// where they do not (the keys of one wide object, ids, counters), a miss costs a cache miss on the
// leaf it evicts and saves nothing, so such runs are made afresh until the next sample (see
// RepeatSampler).
class LeafCache {
 public:
  struct IntegerSlot;
  // The cache's storage, which a reader may keep from one document to the next (a cache gives
  // back the leaves it holds when it ends, and leaves the storage empty with its capacity).
  struct Slots {
    std::vector<ReferenceBatch<NSString>> strings;
    // For each place in strings, the number of the last haveDistinctPlaces call that met a key
    // there: the call's own number means a second key in that place.
    std::vector<std::uint32_t> placesMet;
    std::vector<IntegerSlot> integers;

    Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots();
    // The bytes the storage holds.
    [[nodiscard]] std::size_t bytes() const noexcept;
    // Frees the storage of slots that hold nothing.
    void free() noexcept;
  };
  // Each integer beside its value, so that a look-up need not reach the object.
  struct IntegerSlot {
    ReferenceBatch<NSNumber> number;
    long long value = 0;
  };

  // A cache for a document of the size, in the slots given (empty; the caller keeps them).
  LeafCache(std::size_t documentSize, ObjectChunks& chunks, Slots& slots);
  LeafCache(const LeafCache&) = delete;
  LeafCache& operator=(const LeafCache&) = delete;
  ~LeafCache();

  // The string of text that the parser has found to be well-formed UTF-8.
  [[nodiscard]] Ref<NSString> string(std::string_view wellFormedText) {
    if (wellFormedText.size() > kLongestSharedValue) return newString(wellFormedText, 0);
    ReferenceBatch<NSString>* shared = sharedString(wellFormedText, valueSampler_);
    return shared != nullptr ? shared->handOut() : newString(wellFormedText, 0);
  }

  // The same for a key, trying first the string that `hint` holds (from the key at the same place
  // in the previous object of the same depth: objects in a list mostly share their keys), and
  // leaving there the shared string of this key (or nullptr).
  [[nodiscard]] Ref<NSString> key(std::string_view wellFormedText, ReferenceBatch<NSString>*& hint) {
    // Inline, as the reader calls it for every key.
    if (hint != nullptr && hint->get() != nullptr && sameText(hint->get()->view(), wellFormedText)) {
      return hint->handOut();
    }
    if (wellFormedText.size() > kLongestShared) {
      hint = nullptr;
      return newString(wellFormedText, 0);
    }
    hint = sharedString(wellFormedText, keySampler_);
    return hint != nullptr ? hint->handOut() : newString(wellFormedText, 0);
  }
  // The number of the integer, shared as strings are.
  [[nodiscard]] Ref<NSNumber> integer(long long value);

  // Whether the keys that key() left these hints for (one object's, in order) surely have distinct
  // texts: a text has only one place in the cache, so keys in distinct places differ. False when
  // that does not tell: a key too long to share, or two keys in one place (the same text, or two
  // texts that share a place).
  [[nodiscard]] bool haveDistinctPlaces(std::span<ReferenceBatch<NSString>* const> keyHints) noexcept;

 private:
  // Whether the texts are equal, without a call into the C library for the short texts that keys
  // mostly are: two loads of each, which may overlap.
  static bool sameText(std::string_view a, std::string_view b) noexcept {
    const std::size_t size = a.size();
    if (size != b.size()) return false;
    if (size >= 8 && size <= 16) {
      return load<std::uint64_t>(a.data()) == load<std::uint64_t>(b.data()) &&
             load<std::uint64_t>(a.data() + size - 8) == load<std::uint64_t>(b.data() + size - 8);
    }
    if (size >= 4 && size < 8) {
      return load<std::uint32_t>(a.data()) == load<std::uint32_t>(b.data()) &&
             load<std::uint32_t>(a.data() + size - 4) == load<std::uint32_t>(b.data() + size - 4);
    }
    return a == b;
  }
  template <class Word>
  static Word load(const char* bytes) noexcept {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }

  // Longer strings are made each time; hashing them would cost more than sharing saves. Keys
  // repeat far more than values do, and the values that repeat are mostly short (codes, names of
  // kinds), so values are shared only up to 16 bytes: up to 64, as keys are, twitter.json's tree
  // is 8 % smaller but reads 6-8 % slower.
  static constexpr std::size_t kLongestShared = 64;
  static constexpr std::size_t kLongestSharedValue = 16;

  [[nodiscard]] Ref<NSString> newString(std::string_view wellFormedText, std::size_t textHash);
  // Whether leaves of one kind repeat enough to be looked up, told from samples of look-ups: after
  // a sample of kSampleSize with fewer than one hit in kFewestHitsPerSample, the next
  // kSkippedAfterPoorSample leaves of the kind are made without a look.
  class RepeatSampler {
   public:
    [[nodiscard]] bool shouldLook() noexcept {
      if (skipping_ == 0) return true;
      --skipping_;
      return false;
    }
    void looked(bool found) noexcept {
      hits_ += found ? 1 : 0;
      if (++looks_ != kSampleSize) return;
      if (hits_ < kSampleSize / kFewestHitsPerSample) skipping_ = kSkippedAfterPoorSample;
      looks_ = hits_ = 0;
    }

   private:
    static constexpr std::uint32_t kSampleSize = 1024;
    static constexpr std::uint32_t kFewestHitsPerSample = 16;
    static constexpr std::uint32_t kSkippedAfterPoorSample = 15 * kSampleSize;

    std::uint32_t looks_ = 0;
    std::uint32_t hits_ = 0;
    std::uint32_t skipping_ = 0;
  };

  // The slot now holding the shared string of the text, or null when strings of the kind are not
  // looked up for now.
  [[nodiscard]] ReferenceBatch<NSString>* sharedString(std::string_view wellFormedText, RepeatSampler& sampler) {
    if (!sampler.shouldLook()) return nullptr;
    const std::size_t hash = textHash(wellFormedText);
    ReferenceBatch<NSString>& slot = strings_[hash & mask_];
    const bool found = slot.get() != nullptr && sameText(slot.get()->view(), wellFormedText);
    if (!found) replace(slot, wellFormedText, hash);
    sampler.looked(found);
    return &slot;
  }
  // Puts a new string of the text in the slot.
  void replace(ReferenceBatch<NSString>& slot, std::string_view wellFormedText, std::size_t textHash);

  ObjectChunks& chunks_;
  std::size_t mask_;
  Slots& slots_;
  // The slots' data, of mask_ + 1 entries each.
  ReferenceBatch<NSString>* strings_;
  std::uint32_t* placesMet_;
  IntegerSlot* integers_;
  std::uint32_t placesCall_ = 0;
  RepeatSampler keySampler_;
  RepeatSampler valueSampler_;
  RepeatSampler integerSampler_;
};

}  // namespace Vestiquarion_macOS::platform::internal
