#include "Vestiquarion_macOS/json/json_value.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"
#include "json/key_index.hpp"

namespace Vestiquarion_macOS {

using platform::NSArray;
using platform::NSDictionary;
using platform::NSNumber;
using platform::NSObject;
using platform::NSString;
using platform::objectAs;

namespace {

// A JSON of the object, or absent for nil.
MaybeJSON present(platform::id object) {
  if (!object) return std::nullopt;
  return JSON(std::move(object));
}

// A dictionary of ASCII keys is searched in order, which takes no hash, builds no index and takes no
// reference on the way, while that is quicker than the dictionary's own hashed lookup: over all its
// entries up to kSearchedInOrder of them, and over the first kSearchedFirst of a larger one, which
// is then hashed (documents often put the keys that are used most first: "id", "name", "type").
constexpr std::size_t kSearchedInOrder = 48;
constexpr std::size_t kSearchedFirst = 8;

// A text's bytes as two words that together hold every byte of a text of up to 16: the first and
// the last 8 bytes (overlapping below 16), or 4 and 4 below 8, or the first, middle and last byte
// below 4. Two texts of the same length up to 16 are equal exactly when their words are; fixed-size
// loads that stay within the text, which the compiler keeps inline, unlike a comparison of variable
// length.
struct TextWords {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;

  [[nodiscard]] static TextWords of(std::string_view text) noexcept {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    auto load = [bytes]<class Word>(Word, std::size_t at) {
      Word word;
      std::memcpy(&word, bytes + at, sizeof word);
      return std::uint64_t{word};
    };
    if (size >= 8) return {load(std::uint64_t{}, 0), load(std::uint64_t{}, size - 8)};
    if (size >= 4) return {load(std::uint32_t{}, 0), load(std::uint32_t{}, size - 4)};
    if (size == 0) return {};
    return {load(std::uint8_t{}, 0) | load(std::uint8_t{}, size / 2) << 8 | load(std::uint8_t{}, size - 1) << 16, 0};
  }
  [[nodiscard]] bool operator==(const TextWords&) const noexcept = default;
};

// The key of a search in order, its words worked out once for all the keys it meets: most keys differ
// in length, and one of the same length is told by two words (and the bytes between them when it is
// longer than 16).
class SoughtKey {
 public:
  explicit SoughtKey(std::string_view key) noexcept : key_(key), words_(TextWords::of(key)) {}

  [[nodiscard]] bool isASCII() const noexcept {
    if (key_.size() > 16) return platform::unicode::isASCII(key_);
    return ((words_.head | words_.tail) & 0x8080808080808080ULL) == 0;
  }
  // Most keys met differ in length: the search goes on without a jump then.
  [[nodiscard]] bool matches(std::string_view text) const noexcept {
    if (text.size() != key_.size()) [[likely]]
      return false;
    if (TextWords::of(text) != words_) return false;
    return key_.size() <= 16 || std::memcmp(text.data() + 8, key_.data() + 8, key_.size() - 16) == 0;
  }

 private:
  std::string_view key_;
  TextWords words_;
};

// The dictionary, when the object is one with text keys; `cannotChange` tells whether it is of class
// NSDictionary itself, which is also told apart without a dynamic_cast.
const NSDictionary* textKeyed(NSObject* object, bool& cannotChange) noexcept {
  if (object == nullptr) return nullptr;
  cannotChange = &typeid(*object) == &typeid(NSDictionary);
  const auto* dictionary =
      cannotChange ? static_cast<const NSDictionary*>(object) : dynamic_cast<const NSDictionary*>(object);
  return dictionary != nullptr && dictionary->hasOnlyTextKeys() ? dictionary : nullptr;
}

// The value under the key by a search in order of the entries, or of the first kSearchedFirst of a
// larger dictionary: borrowed from the dictionary, or null. `searchedAll` tells whether a miss
// means that the key is not there.
NSObject* valueInOrder(const NSDictionary& dictionary, const SoughtKey& key, bool& searchedAll) noexcept {
  auto entries = dictionary.entries();
  searchedAll = entries.size() <= kSearchedInOrder;
  if (!searchedAll) entries = entries.first(kSearchedFirst);
  for (const auto& [entryKey, value] : entries) {
    if (key.matches(static_cast<const NSString&>(*entryKey).view())) return value.get();
  }
  return nullptr;
}

// The value under a canonically equivalent key, by the dictionary's hashed lookup or its key index:
// borrowed from the dictionary, or null (also when memory runs out for the canonical form or the
// index).
NSObject* hashedValue(const NSDictionary& dictionary, std::string_view key, bool keyIsASCII) noexcept try {
  if (!dictionary.hasOnlyASCIITextKeys()) return internal::KeyIndex::of(dictionary)->find(dictionary, key);
  if (keyIsASCII) return dictionary.borrowedObjectForTextKey(key);
  if (const std::string canonical = platform::unicode::canonicalForm(key); platform::unicode::isASCII(canonical)) {
    return dictionary.borrowedObjectForTextKey(canonical);
  }
  return nullptr;
} catch (const std::bad_alloc&) {
  return nullptr;
}

}  // namespace

// An ASCII key in a dictionary of ASCII keys is searched in order first (no two ASCII keys are
// equivalent, and an ASCII key is its own canonical form).
NSObject* JSON::valueForKey(NSObject* container, std::string_view key, bool& cannotChange) noexcept {
  const NSDictionary* const dictionary = textKeyed(container, cannotChange);
  if (dictionary == nullptr) return nullptr;
  const SoughtKey sought(key);
  const bool keyIsASCII = sought.isASCII();
  bool searchedAll = false;
  NSObject* const value =
      keyIsASCII && dictionary->hasOnlyASCIITextKeys() ? valueInOrder(*dictionary, sought, searchedAll) : nullptr;
  if (value != nullptr || searchedAll) return value;
  return hashedValue(*dictionary, key, keyIsASCII);
}

MaybeJSON JSON::fromData(const platform::Ref<platform::NSData>& data, platform::NSJSONReadingOptions options) {
  return present(platform::NSJSONSerialization::JSONObjectWithData(data, options, nullptr));
}

MaybeJSON JSON::fromData(std::nullptr_t, platform::NSJSONReadingOptions) { return std::nullopt; }

MaybeJSON JSON::fromData(std::string_view text, platform::NSJSONReadingOptions options) {
  return present(platform::NSJSONSerialization::JSONObjectWithBytes(
      {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, options, nullptr));
}

JSON::ReadResult JSON::read(const platform::Ref<platform::NSData>& data, platform::NSJSONReadingOptions options) {
  ReadResult result;
  result.json = present(platform::NSJSONSerialization::JSONObjectWithData(data, options, &result.error));
  return result;
}

JSON::ReadResult JSON::read(std::string_view text, platform::NSJSONReadingOptions options) {
  ReadResult result;
  result.json = present(platform::NSJSONSerialization::JSONObjectWithBytes(
      {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, options, &result.error));
  return result;
}

JSON::ReadResult::operator bool() const noexcept { return json.has_value(); }

std::string JSON::ReadResult::reason() const {
  if (!error || !error->userInfo()) return {};
  const auto text =
      platform::ref_cast<NSString>(error->userInfo()->objectForTextKey(platform::NSDebugDescriptionErrorKey));
  return text ? text->str() : error->localizedDescription();
}

std::optional<std::size_t> JSON::ReadResult::offset() const {
  if (!error || !error->userInfo()) return std::nullopt;
  const auto number =
      platform::ref_cast<NSNumber>(error->userInfo()->objectForTextKey(platform::NSJSONSerializationErrorIndex));
  if (!number) return std::nullopt;
  return static_cast<std::size_t>(number->unsignedLongLongValue());
}

// Accessors that allocate give absent when memory runs out.

std::optional<std::string> JSON::string() const try {
  const auto* text = objectAs<NSString>(object_);
  if (text == nullptr) return std::nullopt;
  return text->str();
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

platform::Ref<NSNumber> JSON::number() const { return platform::Ref<NSNumber>(objectAs<NSNumber>(object_)); }

std::optional<std::int64_t> JSON::integerOfOtherKind(const NSNumber& number) noexcept {
  switch (number.kind()) {
    case NSNumber::Kind::signedInteger:
    case NSNumber::Kind::boolean:
      return number.longLongValue();
    case NSNumber::Kind::unsignedInteger: {
      const unsigned long long value = number.unsignedLongLongValue();
      if (value > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
      return static_cast<std::int64_t>(value);
    }
    case NSNumber::Kind::floating:
      break;
  }
  const double value = number.doubleValue();
  // -2^63 and 2^63 are exact doubles; NaN fails both tests.
  if (!(value >= -0x1p63 && value < 0x1p63) || std::trunc(value) != value) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<bool> JSON::boolean() const {
  const auto* number = objectAs<NSNumber>(object_);
  if (number == nullptr) return std::nullopt;
  return number->boolValue();
}

std::optional<JSON::Array> JSON::array() const try {
  const auto* array = objectAs<NSArray>(object_);
  if (array == nullptr) return std::nullopt;
  Array elements;
  elements.reserve(array->count());
  for (const platform::id& element : *array) elements.emplace_back(element);
  return elements;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

std::optional<JSON::Dictionary> JSON::dictionary() const try {
  const auto* dictionary = objectAs<NSDictionary>(object_);
  if (dictionary == nullptr || !dictionary->hasOnlyTextKeys()) return std::nullopt;
  Dictionary entries;
  entries.reserve(dictionary->count());
  for (const auto& [key, value] : *dictionary) {
    entries.insert_or_assign(static_cast<const NSString&>(*key).str(), JSON(value));
  }
  return entries;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

JSON::Elements JSON::elements() const& { return JSON(*this).elements(); }

JSON::Elements JSON::elements() && {
  const auto* array = objectAs<NSArray>(object_);
  if (array == nullptr) return {};
  const auto items = array->objects();
  return Elements(std::move(*this), items);
}

JSON::Entries JSON::entries() const& { return JSON(*this).entries(); }

JSON::Entries JSON::entries() && {
  const auto* dictionary = objectAs<NSDictionary>(object_);
  if (dictionary == nullptr || !dictionary->hasOnlyTextKeys()) return {};
  const auto entries = dictionary->entries();
  return Entries(std::move(*this), entries);
}

NSObject* JSON::elementAt(NSObject* container, std::int64_t index, bool& cannotChange) noexcept {
  if (container == nullptr) return nullptr;
  cannotChange = &typeid(*container) == &typeid(NSArray);
  const auto* array = cannotChange ? static_cast<const NSArray*>(container) : dynamic_cast<const NSArray*>(container);
  if (array == nullptr || index < 0 || static_cast<std::uint64_t>(index) >= array->count()) return nullptr;
  return array->objects()[static_cast<std::size_t>(index)].get();
}

MaybeJSON JSON::operator[](std::int64_t index) const& {
  bool cannotChange = false;
  NSObject* const element = elementAt(object_, index, cannotChange);
  if (element == nullptr) return std::nullopt;
  return JSON(platform::id(element));
}

MaybeJSON JSON::operator[](std::string_view key) const& {
  bool cannotChange = false;
  NSObject* const value = valueForKey(object_, key, cannotChange);
  if (value == nullptr) return std::nullopt;
  return JSON(platform::id(value));
}

platform::Ref<platform::NSData> JSON::jsonData(bool prettyPrinted) const {
  return platform::NSJSONSerialization::dataWithJSONObject(
      object(), prettyPrinted ? platform::NSJSONWritingPrettyPrinted : platform::NSJSONWritingOptions{0}, nullptr);
}

namespace {

// The text of the data when it is well-formed UTF-8; absent also when there is no memory for it.
std::optional<std::string> textOf(const platform::Ref<platform::NSData>& data) noexcept {
  if (!data) return std::nullopt;
  try {
    std::string text(static_cast<const char*>(data->bytes()), data->length());
    if (!platform::utf8::isWellFormed(text)) return std::nullopt;
    return text;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> JSON::prettyPrinted() const { return textOf(jsonData(true)); }

std::optional<std::string> JSON::compact() const { return textOf(jsonData(false)); }

}  // namespace Vestiquarion_macOS
