#include "Vestiquarion_macOS/json/json_value.hpp"

#include <new>
#include <string>
#include <utility>

#include "json/key_index.hpp"
#include "Vestiquarion_macOS/platform/foundation/array.hpp"
#include "Vestiquarion_macOS/platform/foundation/string.hpp"
#include "Vestiquarion_macOS/platform/foundation/unicode.hpp"
#include "Vestiquarion_macOS/platform/foundation/utf8.hpp"

namespace Vestiquarion_macOS {

using platform::objectAs;
using platform::NSArray;
using platform::NSDictionary;
using platform::NSNumber;
using platform::NSString;

JSON::JSON(platform::id object) noexcept : object_(std::move(object)) {}

namespace {

MaybeJSON treeRead(platform::id object) {
  if (!object) return std::nullopt;
  return JSON(std::move(object));
}

}  // namespace

MaybeJSON JSON::fromData(const platform::Ref<platform::NSData>& data, platform::NSJSONReadingOptions options) {
  return treeRead(platform::NSJSONSerialization::JSONObjectWithData(data, options, nullptr));
}

MaybeJSON JSON::fromData(std::nullptr_t, platform::NSJSONReadingOptions) { return std::nullopt; }

MaybeJSON JSON::fromData(std::string_view text, platform::NSJSONReadingOptions options) {
  return treeRead(platform::NSJSONSerialization::JSONObjectWithBytes(
      {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, options, nullptr));
}

// Accessors that allocate give absent when memory runs out.

std::optional<std::string> JSON::string() const try {
  const auto* text = objectAs<NSString>(object_.get());
  if (text == nullptr) return std::nullopt;
  return text->str();
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

platform::Ref<NSNumber> JSON::number() const { return platform::Ref<NSNumber>(objectAs<NSNumber>(object_.get())); }

std::optional<bool> JSON::boolean() const {
  const auto* number = objectAs<NSNumber>(object_.get());
  if (number == nullptr) return std::nullopt;
  return number->boolValue();
}

std::optional<JSON::Array> JSON::array() const try {
  const auto* array = objectAs<NSArray>(object_.get());
  if (array == nullptr) return std::nullopt;
  Array elements;
  elements.reserve(array->count());
  for (const platform::id& element : *array) elements.emplace_back(element);
  return elements;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

std::optional<JSON::Dictionary> JSON::dictionary() const try {
  const auto* dictionary = objectAs<NSDictionary>(object_.get());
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

MaybeJSON JSON::operator[](std::int64_t index) const {
  const auto* array = objectAs<NSArray>(object_.get());
  if (array == nullptr || index < 0 || static_cast<std::uint64_t>(index) >= array->count()) return std::nullopt;
  return JSON(array->objects()[static_cast<std::size_t>(index)]);
}

MaybeJSON JSON::operator[](std::string_view key) const try {
  const auto* dictionary = objectAs<NSDictionary>(object_.get());
  if (dictionary == nullptr || !dictionary->hasOnlyTextKeys()) return std::nullopt;
  platform::id value;
  if (!dictionary->hasOnlyASCIITextKeys()) {
    value = internal::KeyIndex::of(*dictionary)->find(*dictionary, key);
  } else if (platform::unicode::isASCII(key)) {
    // No two ASCII keys are equivalent, and an ASCII key is its own canonical form.
    value = dictionary->objectForTextKey(key);
  } else if (const std::string canonical = platform::unicode::canonicalForm(key); platform::unicode::isASCII(canonical)) {
    value = dictionary->objectForTextKey(canonical);
  }
  if (!value) return std::nullopt;
  return JSON(std::move(value));
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

platform::Ref<platform::NSData> JSON::jsonData(bool prettyPrinted) const {
  return platform::NSJSONSerialization::dataWithJSONObject(
      object_, prettyPrinted ? platform::NSJSONWritingPrettyPrinted : platform::NSJSONWritingOptions{0}, nullptr);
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
