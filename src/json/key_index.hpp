#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/dictionary.hpp"

namespace Vestiquarion_macOS::internal {

// What lookups by key in one dictionary need to know of its keys, found out once: whether they are
// all text, and the canonical forms of those that are not ASCII. An ASCII key is its own canonical
// form, so looking one up is the dictionary's own byte-wise lookup, unless a non-ASCII key of the
// dictionary is equivalent to an ASCII one (KELVIN SIGN is K). Shared by reference count between
// the copies of a JSON.
class KeyIndex {
 public:
  explicit KeyIndex(const platform::NSDictionary& dictionary);
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;

  // The value of the last entry whose key is canonically equivalent to `key`, or nil (also when not
  // every key is text). `dictionary` is the one the index was made from.
  [[nodiscard]] platform::id find(const platform::NSDictionary& dictionary, std::string_view key) const;

  void retain() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
  void release() const noexcept {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };

  ~KeyIndex() = default;

  [[nodiscard]] platform::id findCanonical(const platform::NSDictionary& dictionary, std::string_view canonical,
                                           bool ascii) const;

  mutable std::atomic<std::size_t> references_{1};
  bool allKeysAreText_ = true;
  bool asciiEquivalents_ = false;
  // Canonical form of each non-ASCII key -> the value of the last entry with that form.
  std::unordered_map<std::string, platform::id, TextHash, std::equal_to<>> nonASCII_;
};

}  // namespace Vestiquarion_macOS::internal
