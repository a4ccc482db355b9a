#include "Vestiquarion_macOS/json/json_value.hpp"

#include <cmath>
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

// Equal texts. Keys are mostly short, and a loop over their bytes leaves a mismatch sooner than the
// call to memcmp would.
bool sameText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  if (a.size() > 16) return std::memcmp(a.data(), b.data(), a.size()) == 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The dictionary, when the object is one with text keys.
const NSDictionary* textKeyed(NSObject* object) noexcept {
  const auto* dictionary = objectAs<NSDictionary>(object);
  return dictionary != nullptr && dictionary->hasOnlyTextKeys() ? dictionary : nullptr;
}

// Whether the key may be looked up by a search in order: an ASCII key in a dictionary of ASCII keys
// (no two ASCII keys are equivalent, and an ASCII key is its own canonical form).
bool searchedInOrder(const NSDictionary& dictionary, std::string_view key) noexcept {
  return dictionary.hasOnlyASCIITextKeys() && platform::unicode::isASCII(key);
}

// The value under the key by a search in order of the entries, or of the first kSearchedFirst of a
// larger dictionary: borrowed from the dictionary, or null. `searchedAll` tells whether a miss
// means that the key is not there.
NSObject* valueInOrder(const NSDictionary& dictionary, std::string_view key, bool& searchedAll) noexcept {
  auto entries = dictionary.entries();
  searchedAll = entries.size() <= kSearchedInOrder;
  if (!searchedAll) entries = entries.first(kSearchedFirst);
  for (const auto& [entryKey, value] : entries) {
    if (sameText(static_cast<const NSString&>(*entryKey).view(), key)) return value.get();
  }
  return nullptr;
}

// The value under a canonically equivalent key, by the dictionary's hashed lookup or its key index:
// borrowed from the dictionary, or null (also when memory runs out for the canonical form or the
// index).
NSObject* hashedValue(const NSDictionary& dictionary, std::string_view key) noexcept try {
  if (!dictionary.hasOnlyASCIITextKeys()) return internal::KeyIndex::of(dictionary)->find(dictionary, key);
  if (platform::unicode::isASCII(key)) return dictionary.borrowedObjectForTextKey(key);
  if (const std::string canonical = platform::unicode::canonicalForm(key); platform::unicode::isASCII(canonical)) {
    return dictionary.borrowedObjectForTextKey(canonical);
  }
  return nullptr;
} catch (const std::bad_alloc&) {
  return nullptr;
}

// Containers of these classes never change, so what they hold lives as long as they do; subclasses
// (mutable dictionaries among them) may drop a value while a JSON holds it.
// (Told by the address of the type's information, as objectAs does: a miss only costs a reference.)
bool cannotChange(const NSObject& container) noexcept {
  const std::type_info* const type = &typeid(container);
  return type == &typeid(NSArray) || type == &typeid(NSDictionary);
}

}  // namespace

platform::id JSON::passedOwner(NSObject* found) && {
  if (!owner_ || !cannotChange(*object_)) return platform::id(found);
  // Left as nil, not as a borrower of what it no longer keeps alive (std::move(json)["a"] leaves json
  // usable).
  object_ = nullptr;
  return std::move(owner_);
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

NSObject* JSON::elementAt(std::int64_t index) const noexcept {
  const auto* array = objectAs<NSArray>(object_);
  if (array == nullptr || index < 0 || static_cast<std::uint64_t>(index) >= array->count()) return nullptr;
  return array->objects()[static_cast<std::size_t>(index)].get();
}

MaybeJSON JSON::operator[](std::int64_t index) const& {
  NSObject* const element = elementAt(index);
  if (element == nullptr) return std::nullopt;
  return JSON(platform::id(element));
}

MaybeJSON JSON::operator[](std::int64_t index) && {
  NSObject* const element = elementAt(index);
  if (element == nullptr) return std::nullopt;
  return JSON(std::move(*this).passedOwner(element), element);
}

MaybeJSON JSON::operator[](std::string_view key) const& {
  const auto* dictionary = textKeyed(object_);
  if (dictionary == nullptr) return std::nullopt;
  bool searchedAll = false;
  NSObject* value = searchedInOrder(*dictionary, key) ? valueInOrder(*dictionary, key, searchedAll) : nullptr;
  if (value == nullptr && !searchedAll) value = hashedValue(*dictionary, key);
  if (value == nullptr) return std::nullopt;
  return JSON(platform::id(value));
}

MaybeJSON JSON::operator[](std::string_view key) && {
  const auto* dictionary = textKeyed(object_);
  if (dictionary == nullptr) return std::nullopt;
  bool searchedAll = false;
  NSObject* value = searchedInOrder(*dictionary, key) ? valueInOrder(*dictionary, key, searchedAll) : nullptr;
  if (value == nullptr && !searchedAll) value = hashedValue(*dictionary, key);
  if (value == nullptr) return std::nullopt;
  return JSON(std::move(*this).passedOwner(value), value);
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
