#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Vestiquarion_macOS/platform/foundation/dictionary.hpp"

namespace Vestiquarion_macOS::internal {

// What lookups by key in one dictionary need to know of its keys that are not ASCII, found out
// once: the canonical forms of those keys. An ASCII key is its own canonical form, so looking one
// up is the dictionary's own byte-wise lookup, unless a non-ASCII key of the dictionary is
// equivalent to an ASCII one (KELVIN SIGN is K). Kept with the dictionary (see
// platform::internal::DictionaryCompanion), so it is made once for all the values that hold it.
class KeyIndex : public platform::NSObject {
 public:
  explicit KeyIndex(const platform::NSDictionary& dictionary);

  // The index kept with the dictionary, made on first use.
  [[nodiscard]] static platform::Ref<KeyIndex> of(const platform::NSDictionary& dictionary);

  // The value of the last entry whose key is canonically equivalent to `key`, borrowed from the
  // dictionary, or null (also when not every key is text). `dictionary` is the one the index was
  // made from.
  [[nodiscard]] platform::NSObject* find(const platform::NSDictionary& dictionary, std::string_view key) const;

 protected:
  ~KeyIndex() override = default;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };

  // What a canonical key is made of: only ASCII keys are found in the dictionary itself, the others
  // in nonASCII_.
  enum class KeyCharacters { ascii, beyondASCII };

  [[nodiscard]] platform::NSObject* findCanonical(const platform::NSDictionary& dictionary, std::string_view canonical,
                                                  KeyCharacters characters) const;

  bool asciiEquivalents_ = false;
  // Canonical form of each non-ASCII key -> the value of the last entry with that form.
  std::unordered_map<std::string, platform::id, TextHash, std::equal_to<>> nonASCII_;
};

}  // namespace Vestiquarion_macOS::internal
